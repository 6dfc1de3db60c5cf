// The main window: its parts, the overlay counter, the size buttons, the
// preferences command and the close decision, idle and during a batch.

#include <filesystem>
#include <fstream>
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
#include "uikit/window_tree_helpers.h"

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

// The window is the engine's notify window: a result reaches the controller
// and is freed once, whichever page is current; an out-of-date one (its row
// was queued again since) changes nothing; a pool's end finishes the batch.
TEST_F(MainWindowTest, TheEnginesResultsAndBatchEndReachTheController)
{
    std::uint64_t generation = 0;
    auto task = std::make_shared<BlockingTask>();
    ctrl->ImgModule().TaskMgr().SetTaskMaker([&](const ConvertJob& job) {
        generation = job.generation;
        return task;
    });
    const std::filesystem::path source = m_dir.Path() / "a.jpg";
    std::ofstream(source) << "x";
    auto row = std::make_shared<CIImage>(source.wstring());
    ctrl->ImgModule().GetAdapter()->items.Insert(row->m_sourcePath, row);
    ASSERT_TRUE(ctrl->ImgModule().QueueItem(row));
    ASSERT_NE(generation, 0u);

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
