// The main window: its parts, the overlay counter, the size buttons, the
// preferences command and the close decision, idle and during a batch.

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app_window_fixture.h"
#include "bottom/part_bottom_ovs.h"
#include "caption/part_caption_ovs.h"
#include "job/task_result.h"
#include "main_wnd/dlg_modal.h"
#include "pages/img_part.h"
#include "res/names.h"
#include "shell/shell_messages.h"
#include "soui/events.h"
#include "task/task_pool.h"
#include "uikit/ctrl_part.h"
#include "uikit/dlg_tip.h"
#include "uikit/mclistview_ex.h"
#include "uikit/window_tree_helpers.h"
#include "win/message_loop.h"

using namespace apptest;

namespace {

// Writes down the timers the window relays to its parts.
class TimerProbe : public SOUI::ISCtrlPartHandler {
public:
    TimerProbe(SOUI::SHostWnd* host, SOUI::SCtrlPart* part) : SOUI::ISCtrlPartHandler(host, part) {}
    void OnPartInit() override {}
    void OnPartCommand(UINT, UINT, HWND) override {}
    LRESULT OnPartMessage(UINT, WPARAM, LPARAM) override { return 0; }
    void OnPartCopyData(HWND, COPYDATASTRUCT*) override {}
    void OnPartTimer(UINT_PTR id) override { timers.push_back(id); }
    std::vector<UINT_PTR> timers;
};

// Listed after the current page: writes down what the page left unhandled,
// and runs `onMessage` on it at that moment.
class MessageProbe : public SOUI::ISCtrlPartHandler {
public:
    MessageProbe(SOUI::SHostWnd* host, SOUI::SCtrlPart* part) : SOUI::ISCtrlPartHandler(host, part) {}
    void OnPartInit() override {}
    void OnPartCommand(UINT, UINT, HWND) override {}
    LRESULT OnPartMessage(UINT msg, WPARAM, LPARAM) override
    {
        messages.push_back(msg);
        if (onMessage)
            onMessage(msg);
        return 0;
    }
    void OnPartCopyData(HWND, COPYDATASTRUCT*) override {}
    void OnPartTimer(UINT_PTR id) override { timers.push_back(id); }
    std::vector<UINT> messages;
    std::vector<UINT_PTR> timers;
    std::function<void(UINT)> onMessage;
};

// An 8 x 8 grey picture the analysis reads.
void WritePgm(const std::filesystem::path& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "P5\n8 8\n255\n" << std::string(64, '\x80');
}

} // namespace

class MainWindowTest : public AppWindowTest {
protected:
    // How the close question is answered when it shows.
    enum class Answer { Ok, Cancel, CloseButton };

    void AnswerQuestions(Answer answer)
    {
        backend->SetModalHook([this, answer](HWND dialog) {
            ++questions;
            const wchar_t* button = answer == Answer::Ok       ? R::name::btn_ok
                                    : answer == Answer::Cancel ? R::name::btn_no
                                                               : R::name::btn_close;
            EXPECT_TRUE(Click(dialog, button)) << "the question has no " << button;
        });
    }
    bool OverlayShown() const
    {
        return Main()->GetOverlay()->IsWindowVisible() || Main()->GetOverlay()->IsPaintedByOwner();
    }

    int questions = 0;

    // The other page's part window, listed after the current page with a
    // probe as its handler; Unprobe puts it back.
    MessageProbe& Probe()
    {
        const int other = PartMgr()->GetCurIndex() == 0 ? 1 : 0;
        m_probePart = static_cast<SOUI::SCtrlPart*>(
            Main()->FindChildByName(other == 0 ? R::name::part_home : R::name::part_image_convert));
        m_probeIndex = other;
        m_probe = std::make_unique<MessageProbe>(Main(), m_probePart);
        m_probePart->SetHandler(m_probe.get());
        Main()->AddPart(m_probePart);
        return *m_probe;
    }
    // The window closed and the controller run again, on a monitor at `scale` %.
    void RestartOnAMonitorAt(int scale)
    {
        DestroyWindow(MainHwnd());
        backend->Pump();
        ctrl.reset();
        backend->SetMonitorScale(scale);
        ctrl = std::make_unique<CBLLMain>();
        ASSERT_EQ(ctrl->Run(), 0);
        backend->Pump();
    }
    void Unprobe()
    {
        Main()->RemovePart(m_probePart);
        m_probePart->SetHandler(PartMgr()->GetPage(m_probeIndex));
        m_probe.reset();
    }
    // One row listed, so that the conversion page is current.
    std::shared_ptr<CIImage> ListOneRow()
    {
        const std::filesystem::path source = m_dir.Path() / "a.jpg";
        std::ofstream(source) << "x";
        auto row = std::make_shared<CIImage>(source.wstring());
        ctrl->ImgModule().GetAdapter()->items.Insert(row->m_sourcePath, row);
        ctrl->SwitchPage();
        return row;
    }
    // Whether WM_IMG_IMPORT_FILES waits in the window's queue.
    bool ImportQueued()
    {
        MSG msg;
        return PeekMessageW(&msg, MainHwnd(), WM_IMG_IMPORT_FILES, WM_IMG_IMPORT_FILES, PM_NOREMOVE) != FALSE;
    }

    SOUI::SCtrlPart* m_probePart = nullptr;
    int m_probeIndex = 0;
    std::unique_ptr<MessageProbe> m_probe;
};

TEST_F(MainWindowTest, InitialisationBuildsTheBarsTheOverlayAndTheRefreshTimer)
{
    SMsgMain* main = Main();
    ASSERT_TRUE(main->IsInitialised());
    // The start page follows the two bars once the controller shows it.
    EXPECT_EQ(PartNames(),
              (std::vector<std::wstring>{R::name::part_caption, R::name::part_bottom, R::name::part_home}));
    ASSERT_NE(main->GetCaption(), nullptr);
    EXPECT_EQ(main->GetCaption()->GetMenuResName(), R::smenuex::menu_caption_ovs);
    EXPECT_FALSE(main->GetCaption()->IsUpdateLaunched());
    EXPECT_EQ(main->FindChildByName(R::name::text_title)->GetWindowText(), L"Brivano HEIC to JPG Converter");
    EXPECT_EQ(backend->GetTitle(MainHwnd()), L"Brivano HEIC to JPG Converter");
    const std::wstring version = main->FindChildByName(R::name::version)->GetWindowText();
    EXPECT_TRUE(version.ends_with(L"v3.6.5")) << version;
    ASSERT_NE(main->GetTab(), nullptr);

    SDlgMoDal* overlay = main->GetOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->IsWindowVisible());
    EXPECT_EQ(backend->GetOwner(overlay->m_hWnd), MainHwnd());
    EXPECT_EQ(SOUI::GetDragDropTarget(MainHwnd()), main->GetDropTarget());
    EXPECT_EQ(CMainThreadDispatcher::GetInstance().GetTargetWnd(), MainHwnd());

    // The refresh timer ticks every 400 ms for the parts.
    auto* probePart = static_cast<SOUI::SCtrlPart*>(main->FindChildByName(R::name::part_home));
    TimerProbe probe(main, probePart);
    probePart->SetHandler(&probe);
    backend->Advance(399);
    EXPECT_TRUE(probe.timers.empty());
    backend->Advance(1);
    backend->Advance(400);
    EXPECT_EQ(probe.timers, (std::vector<UINT_PTR>{TIMER_IMG_REFRESH, TIMER_IMG_REFRESH}));
    probePart->SetHandler(PartMgr()->GetPage(0));
}

TEST_F(MainWindowTest, EditsShowNoContextMenu)
{
    SOUI::SWindow* holder = Main()->GetRoot()->CreateChildrenFromXml(
        L"<include><window name='holder'><edit name='inner_edit'/></window></include>");
    ASSERT_NE(holder, nullptr);
    DisableEditContextMenu(Main()->GetRoot());
    SOUI::EventCtxMenu menu(Main()->FindChildByName(L"inner_edit"));
    menu.sender->FireEvent(menu);
    EXPECT_TRUE(menu.bCancel);
    SOUI::EventCtxMenu other(holder);
    holder->FireEvent(other);
    EXPECT_FALSE(other.bCancel) << "only edits";
}

TEST_F(MainWindowTest, InitPartsAloneListsTheTwoBars)
{
    SMsgMain window;
    ASSERT_NE(window.Create(nullptr), nullptr);
    SendMessageW(window.m_hWnd, WM_INITDIALOG, 0, 0);
    std::vector<std::wstring> names;
    for (SOUI::SWindow* part : window.GetParts())
        names.push_back(part->GetName());
    EXPECT_EQ(names, (std::vector<std::wstring>{R::name::part_caption, R::name::part_bottom}));
    window.DestroyWindow();
    CMainThreadDispatcher::GetInstance().SetTargetWnd(MainHwnd());
}

TEST_F(MainWindowTest, OverlayCountsShowAndHideRequests)
{
    struct Case {
        const char* steps; // S show, H hide
        int count;
        bool shown;
    };
    const Case cases[] = {
        {"H", 0, false},    {"S", 1, true},    {"SS", 2, true},   {"SSH", 1, true},
        {"SSHH", 0, false}, {"SHH", 0, false}, {"SHHS", 1, true}, {"HHS", 1, true},
    };
    for (const Case& c : cases) {
        for (const char* step = c.steps; *step != '\0'; ++step)
            PostMessageW(MainHwnd(), *step == 'S' ? WM_SHOW_MODAL_MASK : WM_HIDE_MODAL_MASK, 0, 0);
        backend->Pump();
        EXPECT_EQ(Main()->GetOverlayCount(), c.count) << c.steps;
        EXPECT_EQ(OverlayShown(), c.shown) << c.steps;
        if (c.shown) {
            EXPECT_EQ(Main()->GetOverlay()->GetWindowRect(), Main()->GetWindowRect()) << c.steps;
        }
        while (Main()->GetOverlayCount() > 0)
            SendMessageW(MainHwnd(), WM_HIDE_MODAL_MASK, 0, 0);
    }
}

// Where nothing blends windows, an overlay window would hide the main window
// under an opaque square: the window draws the overlay's layout over its own
// content instead, darkening it, with the shadow margin left as it was.
TEST_F(MainWindowTest, WithoutACompositorTheOverlayIsDrawnOverTheWindowsOwnContent)
{
    backend->SetCanBlendWindows(false);
    Main()->UpdateWindow();
    backend->Pump();
    SOUI::SBitmap* frame = backend->GetFrame(MainHwnd());
    ASSERT_NE(frame, nullptr);
    const SOUI::CRect rc = Main()->GetClientRect();
    const SOUI::CPoint page(rc.Width() / 2, rc.Height() - 80);
    const COLORREF before = frame->GetPixel(page.x, page.y);
    const COLORREF margin = frame->GetPixel(1, rc.Height() / 2);

    PostMessageW(MainHwnd(), WM_SHOW_MODAL_MASK, 0, 0);
    backend->Pump();
    EXPECT_TRUE(Main()->GetOverlay()->IsPaintedByOwner());
    EXPECT_FALSE(Main()->GetOverlay()->IsWindowVisible()) << "an opaque window would hide the main window";
    Main()->UpdateWindow();
    frame = backend->GetFrame(MainHwnd());
    const COLORREF dimmed = frame->GetPixel(page.x, page.y);
    EXPECT_LT(SOUI::GetRValue(dimmed) + 40, SOUI::GetRValue(before)) << "the page is darkened";
    EXPECT_EQ(SOUI::GetAValue(dimmed), SOUI::GetAValue(before));
    EXPECT_EQ(SOUI::GetAValue(frame->GetPixel(1, rc.Height() / 2)), SOUI::GetAValue(margin))
        << "the shadow margin stays as see-through as it was: the window keeps its shape";
    ASSERT_TRUE(backend->WritePng(MainHwnd(), std::string(APP_TEST_OUTPUT_DIR) + "/main_window_overlay_drawn.png"));

    SendMessageW(MainHwnd(), WM_HIDE_MODAL_MASK, 0, 0);
    backend->Pump();
    Main()->UpdateWindow();
    EXPECT_FALSE(Main()->GetOverlay()->IsPaintedByOwner());
    EXPECT_EQ(backend->GetFrame(MainHwnd())->GetPixel(page.x, page.y), before);
    backend->SetCanBlendWindows(true);
}

TEST_F(MainWindowTest, UpdateOverlayAppliesOnlyTheStateTheCountWants)
{
    struct Case {
        int requests; // show requests outstanding
        bool shownBefore;
        bool wanted;
        bool shownAfter;
    };
    const Case cases[] = {
        {1, false, true, true},  // shown again, over the window
        {0, true, false, false}, // hidden again
        {0, false, true, false}, // nothing asked it to show
        {1, true, false, true},  // a request is outstanding
        {2, false, true, false}, // only the first request shows it
        {2, true, false, true},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.requests; ++i)
            SendMessageW(MainHwnd(), WM_SHOW_MODAL_MASK, 0, 0);
        Main()->GetOverlay()->ShowWindow(c.shownBefore ? SW_SHOWNORMAL : SW_HIDE);
        Main()->GetOverlay()->MoveWindow(0, 0, 10, 10);
        Main()->UpdateOverlay(c.wanted);
        EXPECT_EQ(OverlayShown(), c.shownAfter) << c.requests << " " << c.wanted;
        if (c.requests == 1 && c.wanted) {
            EXPECT_EQ(Main()->GetOverlay()->GetWindowRect(), Main()->GetWindowRect());
        }
        while (Main()->GetOverlayCount() > 0)
            SendMessageW(MainHwnd(), WM_HIDE_MODAL_MASK, 0, 0);
    }
}

TEST_F(MainWindowTest, SizeButtonsFollowTheWindowState)
{
    SOUI::SWindow* maxButton = Main()->FindChildByName(R::name::btn_max);
    SOUI::SWindow* restoreButton = Main()->FindChildByName(R::name::btn_restore);
    ASSERT_TRUE(maxButton->IsVisible(false));
    ASSERT_FALSE(restoreButton->IsVisible(false));

    ASSERT_TRUE(Click(MainHwnd(), R::name::btn_max));
    backend->Pump();
    EXPECT_TRUE(restoreButton->IsVisible(false));
    EXPECT_FALSE(maxButton->IsVisible(false));

    // Minimising changes neither.
    SendMessageW(MainHwnd(), WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_TRUE(restoreButton->IsVisible(false));
    EXPECT_FALSE(maxButton->IsVisible(false));

    ASSERT_TRUE(Click(MainHwnd(), R::name::btn_restore));
    backend->Pump();
    EXPECT_FALSE(backend->IsZoomed(MainHwnd()));
    EXPECT_FALSE(restoreButton->IsVisible(false));
    EXPECT_TRUE(maxButton->IsVisible(false));

    ASSERT_TRUE(Click(MainHwnd(), R::name::btn_min));
    backend->Pump();
    EXPECT_TRUE(backend->IsIconic(MainHwnd()));
    EXPECT_FALSE(restoreButton->IsVisible(false));
    EXPECT_TRUE(maxButton->IsVisible(false));
}

TEST_F(MainWindowTest, PreferencesRefreshThePageOnlyWhenSaved)
{
    for (const int code : {1, 2, 100}) {
        HWND owner = nullptr;
        CImgParam* param = nullptr;
        Main()->SetSettingsRunner([&](HWND o, CImgParam& p) {
            owner = o;
            param = &p;
            return code;
        });
        const int before = shell->counted->page.updates;
        SendMessageW(MainHwnd(), WM_COMMAND, MAKEWPARAM(7, 0), 0);
        EXPECT_EQ(owner, MainHwnd());
        EXPECT_EQ(param, &ctrl->Param());
        EXPECT_EQ(shell->counted->page.updates - before, code == 1 ? 1 : 0) << "end code " << code;
    }
    // A notification with id 7 is not the menu command.
    bool ran = false;
    Main()->SetSettingsRunner([&](HWND, CImgParam&) { return ran = true, 1; });
    SendMessageW(MainHwnd(), WM_COMMAND, MAKEWPARAM(7, 1), 0);
    EXPECT_FALSE(ran);
}

// The "please wait" layer is drawn at the main window's scale: made at 200 %,
// its spinner and text are twice as large as at 100 %.
TEST_F(MainWindowTest, TheWaitingLayerTakesTheMonitorsScale)
{
    ASSERT_NO_FATAL_FAILURE(RestartOnAMonitorAt(200));
    EXPECT_EQ(Main()->GetRoot()->GetScale(), 200);
    EXPECT_EQ(Main()->GetOverlay()->GetRoot()->GetScale(), 200) << "the waiting layer stayed at 100 %";
    backend->SetMonitorScale(100);
}

// On a doubled monitor the window is shown only at its doubled size: shown
// first at its layout's size, it flashed small and was drawn twice.
TEST_F(MainWindowTest, OnADoubledMonitorTheWindowIsOnlyEverShownAtItsDoubledSize)
{
    ASSERT_NO_FATAL_FAILURE(RestartOnAMonitorAt(200));
    const SOUI::CSize size = Main()->GetWindowRect().Size();
    const std::vector<SOUI::CSize> shown = backend->ShownSizes(MainHwnd());
    ASSERT_FALSE(shown.empty());
    for (const SOUI::CSize& s : shown)
        EXPECT_EQ(s, size) << "shown at " << s.cx << " x " << s.cy;
    backend->SetMonitorScale(100);
}

// While a batch runs, the preferences are refused with the busy tip (one, with
// its OK button), as every other edit of the options is; once the batch is
// over they open again.
TEST_F(MainWindowTest, PreferencesAreRefusedWithTheBusyTipWhileABatchRuns)
{
    int runs = 0;
    Main()->SetSettingsRunner([&](HWND, CImgParam&) { return ++runs, 2; });
    std::vector<std::wstring> tips;
    backend->SetModalHook([&](HWND dialog) {
        if (dialog == nullptr)
            return;
        tips.push_back(backend->GetTitle(dialog));
        EXPECT_TRUE(Click(dialog, R::name::btn_ok)) << "the tip has no OK button";
    });
    ctrl->Add(BLL_FLAG_BATCH_RUNNING);
    SendMessageW(MainHwnd(), WM_COMMAND, MAKEWPARAM(7, 0), 0);
    backend->Pump();
    EXPECT_EQ(runs, 0) << "the preferences opened during a batch";
    EXPECT_EQ(tips, std::vector<std::wstring>{L"Tips"});

    ctrl->Remove(BLL_FLAG_BATCH_RUNNING);
    tips.clear();
    SendMessageW(MainHwnd(), WM_COMMAND, MAKEWPARAM(7, 0), 0);
    backend->Pump();
    EXPECT_EQ(runs, 1) << "the preferences did not open after the batch";
    EXPECT_TRUE(tips.empty());
}

// The title bar's menu button opens the menu under it; a command that
// arrives while the menu runs (as the menu's own choice does) reaches the
// main window.
TEST_F(MainWindowTest, MenuButtonOpensTheMenuWhosePreferencesReachTheWindow)
{
    bool ran = false;
    bool menuShown = false;
    Main()->SetSettingsRunner([&](HWND, CImgParam&) {
        ran = true;
        for (HWND w : backend->ZOrder())
            if (w != MainHwnd() && backend->GetOwner(w) == MainHwnd() && backend->IsWindowVisible(w)) {
                menuShown = true;
                PostMessageW(w, WM_KEYDOWN, VK_ESCAPE, 0);
            }
        return 2;
    });
    ASSERT_TRUE(Click(MainHwnd(), R::name::btn_menu));
    PostMessageW(MainHwnd(), WM_COMMAND, MAKEWPARAM(7, 0), 0);
    backend->Pump();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(menuShown);
}

// The close decision: {idle, busy} x {first close, already confirmed, update
// launched} x {OK, Cancel, the question's close button}.
TEST_F(MainWindowTest, CloseDecisionTable)
{
    enum class Before { Nothing, Confirmed, UpdateLaunched };
    struct Case {
        bool busy;
        Before before;
        Answer answer;
    };
    std::vector<Case> cases;
    for (bool busy : {false, true})
        for (Before before : {Before::Nothing, Before::Confirmed, Before::UpdateLaunched})
            for (Answer answer : {Answer::Ok, Answer::Cancel, Answer::CloseButton})
                cases.push_back({busy, before, answer});

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "busy " << c.busy << " before " << static_cast<int>(c.before) << " answer "
                                        << static_cast<int>(c.answer));
        TearDown();
        SetUp();
        questions = 0;
        std::shared_ptr<BlockingTask> task;
        if (c.before == Before::Confirmed) {
            // An earlier close during a batch was confirmed; that batch has
            // stopped and ended without closing the window.
            task = StartBusyRow();
            AnswerQuestions(Answer::Ok);
            SendMessageW(MainHwnd(), WM_CLOSE, 0, 0);
            ASSERT_TRUE(Main()->IsCloseConfirmed());
            ctrl->Remove(BLL_FLAG_CLOSE_PENDING);
            ASSERT_TRUE(WaitPoolsIdle());
            backend->Pump();
            while (Main()->GetOverlayCount() > 0)
                SendMessageW(MainHwnd(), WM_HIDE_MODAL_MASK, 0, 0);
            ctrl->ImgModule().SetCancelling(false);
            questions = 0;
        }
        if (c.before == Before::UpdateLaunched)
            Main()->GetCaption()->SetUpdateLaunched(true);
        if (c.busy) {
            task = StartBusyRow();
            // Still leaving the pool while the window is looked at: its
            // batch end would close the window.
            task->Hold();
        } else {
            ctrl->Remove(BLL_FLAG_BATCH_RUNNING);
        }
        AnswerQuestions(c.answer);

        SendMessageW(MainHwnd(), WM_CLOSE, 0, 0);
        backend->Pump();

        const bool asked = c.before == Before::Nothing;
        const bool goes = !asked || c.answer == Answer::Ok;
        EXPECT_EQ(questions, asked ? 1 : 0);
        EXPECT_EQ(Main()->IsCloseConfirmed(), c.before == Before::Confirmed || (asked && c.answer == Answer::Ok));
        EXPECT_EQ(IsWindow(MainHwnd()) != FALSE, !goes || c.busy) << "destroyed";
        if (!c.busy)
            continue;
        EXPECT_EQ(ctrl->Has(BLL_FLAG_CLOSE_PENDING), goes);
        EXPECT_EQ(Main()->GetOverlayCount(), goes ? 1 : 0);
        EXPECT_EQ(OverlayShown(), goes);
        EXPECT_EQ(ctrl->ImgModule().GetAdapter()->cancelling, goes);
        EXPECT_EQ(task->cancelled.load(), goes) << "the pools are stopped without waiting";
        task->Release();
        if (!goes)
            task->Cancel();
        ASSERT_TRUE(WaitPoolsIdle());
    }
}

// A close during a batch waits for the batch to stop, then closes without a
// second question and ends the message loop with 1.
TEST_F(MainWindowTest, DeferredCloseEndsTheLoopAfterTheBatchStops)
{
    std::shared_ptr<BlockingTask> task = StartBusyRow();
    AnswerQuestions(Answer::Ok);

    // The close during the batch: the overlay shows, converting rows show
    // as cancelling and the pools stop; the window stays for the batch end.
    task->Hold();
    SendMessageW(MainHwnd(), WM_CLOSE, 0, 0);
    backend->Pump();
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(IsWindow(MainHwnd()));
    EXPECT_TRUE(OverlayShown());
    EXPECT_TRUE(ctrl->ImgModule().GetAdapter()->cancelling) << "converting rows show as cancelling";
    EXPECT_TRUE(task->cancelled.load());
    task->Release();

    // The pool's end reaches the controller from the loop and closes the window.
    shell->runLoop = true;
    const int code = shell->RunMessageLoop(*Main());

    EXPECT_EQ(code, 1);
    EXPECT_EQ(questions, 1) << "no second question";
    EXPECT_FALSE(IsWindow(MainHwnd()));
    EXPECT_FALSE(ctrl->Has(BLL_FLAG_CLOSE_PENDING));
    EXPECT_EQ(ctrl->ImgModule().GetAdapter()->items.Size(), 0u);
}

// A close that arrives while a dialog's loop runs ends the dialog first, so
// the window never goes away under a running dialog.
TEST_F(MainWindowTest, CloseDuringADialogEndsTheDialogFirst)
{
    Main()->GetCaption()->SetUpdateLaunched(true);
    INT_PTR dialogEnd = -1;
    bool windowDuringDialog = false;
    backend->SetModalHook([&](HWND dialog) {
        if (dialog == nullptr)
            return;
        PostMessageW(MainHwnd(), WM_CLOSE, 0, 0);
    });
    SOUI::SDlgTipChina tip(L"t", L"ok", L"cancel");
    tip.AddText(L"a running dialog");
    dialogEnd = tip.DoModal(MainHwnd());
    windowDuringDialog = IsWindow(MainHwnd()) != FALSE;
    backend->SetModalHook(nullptr);
    EXPECT_EQ(dialogEnd, 100) << "closed by the modal stack";
    EXPECT_TRUE(windowDuringDialog);
    backend->Pump();
    EXPECT_FALSE(IsWindow(MainHwnd()));
}

// The window as a user first sees it, for looking at.
namespace {

// A result that counts its own deletion.
class CountedResult : public CImgTaskResult {
public:
    explicit CountedResult(int& deletions) : m_deletions(deletions) {}
    ~CountedResult() override { ++m_deletions; }

private:
    int& m_deletions;
};

} // namespace

// An add posts WM_IMG_IMPORT_FILES to the main window; the current page
// answers it from the loop: the import, the page that suits the list, the
// list redrawn. First the start page, then the conversion page.
TEST_F(MainWindowTest, AnAddPostsTheImportAndTheCurrentPageAnswersIt)
{
    const std::filesystem::path first = m_dir.Path() / "first.pgm";
    const std::filesystem::path second = m_dir.Path() / "second.pgm";
    WritePgm(first);
    WritePgm(second);
    auto* list = static_cast<SOUI::SMCListViewEx*>(Main()->FindChildByName(R::name::list_convert_view));
    ASSERT_NE(list, nullptr);
    struct Step {
        std::filesystem::path file;
        unsigned pageBefore;
        std::int64_t listed;
    };
    for (const Step& step : {Step{first, 0, 1}, Step{second, 1, 2}}) {
        SCOPED_TRACE(step.file.string());
        ASSERT_EQ(PartMgr()->GetCurIndex(), static_cast<int>(step.pageBefore));
        desktop.answers = {std::vector<std::wstring>{step.file.wstring()}};
        EXPECT_EQ(ctrl->AddFiles(), 1);
        EXPECT_TRUE(ImportQueued()) << "the add posts the import message";
        EXPECT_EQ(ctrl->ImgModule().GetPending().size(), 1u) << "nothing is imported before the loop runs";
        const int updates = shell->counted->page.updates;

        backend->Pump();
        EXPECT_FALSE(ImportQueued());
        EXPECT_TRUE(ctrl->ImgModule().GetPending().empty());
        EXPECT_EQ(ctrl->ImgModule().GetCount(), step.listed) << "imported";
        EXPECT_EQ(PartMgr()->GetCurIndex(), 1) << "switched to the conversion page";
        EXPECT_GT(shell->counted->page.updates, updates) << "the page was refreshed";
        Main()->UpdateWindow();
        EXPECT_EQ(list->GetVisibleRowCount(), static_cast<int>(step.listed)) << "the list shows the rows";
    }
    // The pages leave the message unhandled.
    EXPECT_EQ(SendMessageW(MainHwnd(), WM_IMG_IMPORT_FILES, 0, 0), 0);
}

// The conversion page's refresh tick goes out through the main window and
// comes back to the current page; only the conversion page acts on it.
TEST_F(MainWindowTest, TheRefreshGoesOutThroughTheWindowAndBackToTheConversionPage)
{
    // The start page has no periodic work.
    MessageProbe& idle = Probe();
    SendMessageW(MainHwnd(), WM_TIMER, TIMER_IMG_REFRESH, 0);
    EXPECT_TRUE(idle.messages.empty()) << "the start page sends no refresh";
    EXPECT_EQ(idle.timers, (std::vector<UINT_PTR>{TIMER_IMG_REFRESH}));
    Unprobe();

    const std::shared_ptr<CIImage> row = ListOneRow();
    ASSERT_EQ(PartMgr()->GetCurIndex(), 1);
    SOUI::SWindow* percent = Main()->FindChildByName(R::name::pgrs_convert_all_num);
    ASSERT_NE(percent, nullptr);
    percent->SetWindowText(L"stale");

    MessageProbe& probe = Probe();
    std::wstring percentSeen;
    probe.onMessage = [&](UINT msg) {
        if (msg == WM_IMG_REFRESH_PROGRESS)
            percentSeen = percent->GetWindowText();
    };
    SendMessageW(MainHwnd(), WM_TIMER, TIMER_IMG_REFRESH, 0);
    EXPECT_EQ(probe.messages, (std::vector<UINT>{WM_IMG_REFRESH_PROGRESS})) << "relayed to the parts";
    EXPECT_EQ(percentSeen, L"0%") << "the conversion page redrew before the message went on";
    EXPECT_EQ(probe.timers, (std::vector<UINT_PTR>{TIMER_IMG_REFRESH})) << "the timer stays unhandled";
    Unprobe();
}

// The window is the engine's notify window: a result and a pool's end reach
// the controller through the conversion page, which leaves them unhandled.
// A result is freed once; an out-of-date one (its row was queued again
// since) changes nothing.
TEST_F(MainWindowTest, TheEnginesResultsAndBatchEndReachTheControllerThroughThePage)
{
    std::uint64_t generation = 0;
    auto task = std::make_shared<BlockingTask>();
    ctrl->ImgModule().TaskMgr().SetTaskMaker([&](const ConvertJob& job) {
        generation = job.generation;
        return task;
    });
    const std::shared_ptr<CIImage> row = ListOneRow();
    ASSERT_EQ(PartMgr()->GetCurIndex(), 1);
    ASSERT_TRUE(ctrl->ImgModule().QueueItem(row));
    ASSERT_NE(generation, 0u);

    MessageProbe& probe = Probe();
    std::vector<int> statesSeen;
    probe.onMessage = [&](UINT msg) {
        if (msg == WM_IMG_CONVERT_RESULT)
            statesSeen.push_back(row->m_state.load());
    };
    int deletions = 0;
    auto stale = std::make_unique<CountedResult>(deletions);
    stale->m_sourcePath = row->m_sourcePath;
    stale->m_generation = generation + 1;
    stale->m_status = IMG_RESULT_FAILED;
    SendTaskResult(MainHwnd(), WM_IMG_CONVERT_RESULT, std::move(stale), 0);
    EXPECT_EQ(row->m_state.load(), IMG_STATE_CONVERTING) << "an answer of another queueing is ignored";
    EXPECT_EQ(deletions, 1);

    auto result = std::make_unique<CountedResult>(deletions);
    result->m_sourcePath = row->m_sourcePath;
    result->m_generation = generation;
    result->m_status = IMG_RESULT_CONVERTED;
    SendTaskResult(MainHwnd(), WM_IMG_CONVERT_RESULT, std::move(result), 0);
    EXPECT_EQ(row->m_state.load(), IMG_STATE_DONE) << "the controller booked it";
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(statesSeen, (std::vector<int>{IMG_STATE_CONVERTING, IMG_STATE_DONE}))
        << "the page booked each result before passing it on";

    task->Cancel();
    ASSERT_TRUE(WaitPoolsIdle());
    int dialogs = 0;
    backend->SetModalHook([&dialogs](HWND dialog) {
        ++dialogs;
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
    ctrl->Add(BLL_FLAG_ITEMS_QUEUED);
    SendMessageW(MainHwnd(), WM_TASK_ALL_DONE, 0, 0);
    EXPECT_EQ(ctrl->GetFlags(), 0u) << "the batch end cleared the batch";
    EXPECT_EQ(dialogs, 1) << "and showed its success dialog";
    EXPECT_EQ(probe.messages.back(), WM_TASK_ALL_DONE) << "left unhandled by the page";
    Unprobe();
}

TEST_F(MainWindowTest, RendersTheStartPage)
{
    Main()->UpdateWindow();
    backend->Pump();
    const std::string path = std::string(APP_TEST_OUTPUT_DIR) + "/main_window_home.png";
    ASSERT_TRUE(backend->WritePng(MainHwnd(), path));
    SOUI::SBitmap* frame = backend->GetFrame(MainHwnd());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Width(), Main()->GetWindowRect().Width());

    PostMessageW(MainHwnd(), WM_SHOW_MODAL_MASK, 0, 0);
    backend->Pump();
    Main()->GetOverlay()->UpdateWindow();
    ASSERT_TRUE(
        backend->WritePng(Main()->GetOverlay()->m_hWnd, std::string(APP_TEST_OUTPUT_DIR) + "/main_window_overlay.png"));
}
