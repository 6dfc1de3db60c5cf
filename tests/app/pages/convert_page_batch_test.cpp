// The conversion page and the batch: its buttons reach the controller, the
// progress display, the refresh timer, the task messages and files dropped
// on the list.

#include <memory>
#include <string>
#include <vector>

#include "convert_page_fixture.h"
#include "shell/file_list.h"
#include "shell/shell_messages.h"
#include "soui/controls/basic_controls.h"
#include "soui/drop_target.h"
#include "task/task_pool.h"
#include "uikit/mclistview_ex.h"
#include "wait.h"
#include "win/window.h"

using namespace convert_test;

namespace {

// Counts its destructions, so a test sees the result freed exactly once.
std::string FileUri(const std::string& path) { return "file://" + path + "\r\n"; }

} // namespace

// The two forms of GetWindowText give the button's Chinese and English texts, and
// UpdateStartButton switches both: true shows the stop text ("Cancel All"), and false goes back to
// the start text ("Start All").
TEST_F(ConvertPageTest, TheStartButtonSaysWhetherABatchRuns)
{
    auto* start = Find<SOUI::SImageButton>(R::name::btn_batch_start);
    ASSERT_NE(start, nullptr) << "the name has a trailing blank";
    EXPECT_EQ(start->GetWindowText(), L"开始转换");
    page->UpdateStartButton(true);
    EXPECT_EQ(start->GetWindowText(), L"停止转换");
    EXPECT_EQ(start->GetWindowText(false), L"Cancel All");
    page->UpdateStartButton(false);
    EXPECT_EQ(start->GetWindowText(), L"开始转换");
    EXPECT_EQ(start->GetWindowText(false), L"Start All");
}

// Each case sets the figures that TestPage::ReadBatchFigures returns, so UpdateProgress draws
// exactly them. The bar's maximum is 10000, so 7500 shows as "75%" and 9999 as "99%". The zero
// case with count "0/0" expects the count label hidden.
TEST_F(ConvertPageTest, TheProgressDisplayShowsTheBatchFigures)
{
    struct Case {
        int progress;
        std::wstring count;
        std::wstring percent;
        bool countShown;
    };
    const Case cases[] = {
        {7500, L"1/2", L"75%", true},
        {0, L"0/0", L"0%", false},
        {9999, L"0/1", L"99%", true},
        {10000, L"2/2", L"100%", true},
    };
    auto* bar = Find<SOUI::SProgress>(R::name::pgrs_convert_all);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetMax(), 10000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // The braces fill BatchFigures as {progress, count}. The next UpdateProgress reads this
        // through the overridden ReadBatchFigures.
        page->figures = {c.progress, c.count};
        page->UpdateProgress();
        EXPECT_EQ(bar->GetValue(), c.progress);
        EXPECT_EQ(Find(R::name::pgrs_convert_all_num)->GetWindowText(), c.percent);
        EXPECT_EQ(Find(R::name::tx_convert_all_file)->GetWindowText(), c.count);
        EXPECT_EQ(Find(R::name::tx_convert_all_file)->IsVisible(), c.countShown);
    }
}

// The rows go straight into the adapter's items. UpdateUI is then called so the label reads the
// new count, here going from 0 to 2.
TEST_F(ConvertPageTest, TheFileCountFollowsTheList)
{
    EXPECT_EQ(Find(R::name::text_file_num)->GetWindowText(false), L"Original files (0)");
    data.Put("a.jpg", "x");
    data.Put("b.png", "x");
    auto& items = ctrl->ImgModule().GetAdapter()->items;
    items.Insert(data.W("a.jpg"), std::make_shared<CIImage>(data.W("a.jpg")));
    items.Insert(data.W("b.png"), std::make_shared<CIImage>(data.W("b.png")));
    page->UpdateUI();
    EXPECT_EQ(Find(R::name::text_file_num)->GetWindowText(false), L"Original files (2)");
}

// The timer makes the page read the figures once, synchronously. In hostSaw,
// WM_IMG_REFRESH_PROGRESS comes before WM_TIMER because HostWnd records a message only after the
// base map has handled it, so the nested refresh finishes first.
TEST_F(ConvertPageTest, TheRefreshTimerRedrawsAndStaysUnhandled)
{
    const int before = page->figureReads;
    // Only the messages caused by this send are compared.
    wnd->hostSaw.clear();
    SendMessageW(wnd->m_hWnd, WM_TIMER, TIMER_IMG_REFRESH, 0);
    EXPECT_EQ(page->figureReads, before + 1) << "one synchronous refresh";
    EXPECT_EQ(wnd->hostSaw, (std::vector<UINT>{WM_IMG_REFRESH_PROGRESS, WM_TIMER}))
        << "the refresh went out through the window and back; neither is claimed by the page";

    // A different timer id must leave figureReads where it was.
    SendMessageW(wnd->m_hWnd, WM_TIMER, TIMER_IMG_REFRESH + 1, 0);
    EXPECT_EQ(page->figureReads, before + 1) << "other timers do not refresh";
}

// FireCommand stands in for each click. shell.folder is empty, so both choosers end cancelled and
// only chooserRuns moves.
TEST_F(ConvertPageTest, TheButtonsReachTheController)
{
    Click(R::name::btn_add_file);
    EXPECT_EQ(shell.chooserRuns, 1) << "the file chooser";
    Click(R::name::btn_add_dir);
    EXPECT_EQ(shell.chooserRuns, 2) << "the folder chooser";

    data.Put("a.jpg", "x");
    ctrl->ImgModule().GetAdapter()->items.Insert(data.W("a.jpg"), std::make_shared<CIImage>(data.W("a.jpg")));
    Click(R::name::btn_clear_file);
    // QuietEngineUi::ShowTip answers 100, which the page does not take as OK, so the one file
    // stays.
    ASSERT_EQ(engineUi.tips.size(), 1u) << "clearing asks first";
    EXPECT_EQ(ctrl->ImgModule().GetCount(), 1) << "not answered with OK";

    // In folder mode the open button passes the record's output folder, GetOutDir(false), to
    // OpenFolder.
    Param().m_outputMode = OUTPUT_MODE_FOLDER;
    Param().SetOutDir(data.W("out"));
    Click(R::name::btn_oepn_dir);
    ASSERT_EQ(engineUi.opened.size(), 1u);
    EXPECT_EQ(engineUi.opened[0], Param().GetOutDir(false));
}

TEST_F(ConvertPageTest, FilesDroppedOnTheListAreQueuedAndImported)
{
    // The window's drop target is registered so the backend's injected drops reach it. Paint lays
    // out the window so the list's rectangle is real.
    ASSERT_EQ(SOUI::RegisterDragDrop(wnd->m_hWnd, wnd->GetDropTarget()), S_OK);
    Paint();
    auto* list = Find<SOUI::SMCListViewEx>(R::name::list_convert_view);
    ASSERT_NE(list, nullptr);
    const SOUI::CPoint overList = list->GetWindowRect().CenterPoint();
    data.Put("drop/a.jpg", "x");

    EXPECT_EQ(backend->InjectDrop(wnd->m_hWnd, FileUri(data.File("drop/a.jpg")), overList), SOUI::DROPEFFECT_LINK);
    EXPECT_TRUE(ctrl->ImgModule().Walks().IsWalking()) << "looked at off the UI thread";

    // The file is added once the walk's record arrives; WM_IMG_IMPORT_FILES
    // follows and the page answers it with the import.
    ASSERT_TRUE(testsupport::PumpUntil([this] { return shell.analysisRuns == 1; }));
    // Once the analysis dialog has run, the file has left the pending queue.
    EXPECT_TRUE(ctrl->ImgModule().GetPending().empty());

    // Elsewhere on the page nothing takes a drop.
    const SOUI::CPoint overButton = Find(R::name::btn_batch_start)->GetWindowRect().CenterPoint();
    // The same file dropped over the start button is refused and queues nothing.
    EXPECT_EQ(backend->InjectDrop(wnd->m_hWnd, FileUri(data.File("drop/a.jpg")), overButton), SOUI::DROPEFFECT_NONE);
    EXPECT_TRUE(ctrl->ImgModule().GetPending().empty());
}

TEST_F(ConvertPageTest, ADropIsRefusedWhileABatchRunsAndTextIsIgnored)
{
    ASSERT_EQ(SOUI::RegisterDragDrop(wnd->m_hWnd, wnd->GetDropTarget()), S_OK);
    Paint();
    const SOUI::CPoint overList = Find(R::name::list_convert_view)->GetWindowRect().CenterPoint();
    data.Put("a.jpg", "x");

    // With BLL_FLAG_BATCH_RUNNING set, the drop is refused with exactly one tip. The flag is
    // removed before the URL drop, so any further tip could only come from that drop.
    ctrl->Add(BLL_FLAG_BATCH_RUNNING);
    backend->InjectDrop(wnd->m_hWnd, FileUri(data.File("a.jpg")), overList);
    EXPECT_TRUE(ctrl->ImgModule().GetPending().empty());
    ASSERT_EQ(engineUi.tips.size(), 1u) << "the controller's busy tip";
    ctrl->Remove(BLL_FLAG_BATCH_RUNNING);

    // A drag of something that is not a local file queues nothing.
    backend->InjectDrop(wnd->m_hWnd, "https://example.invalid/a.jpg\r\n", overList);
    EXPECT_TRUE(ctrl->ImgModule().GetPending().empty());
    // The count is still 1, so the non-file drop raised no tip of its own.
    EXPECT_EQ(engineUi.tips.size(), 1u);
}

// The row last clicked in a cleared list stayed highlighted on the row of
// the same index among the next files.
TEST_F(ConvertPageTest, NoRowStaysSelectedAfterTheListIsCleared)
{
    // fill inserts three rows and then tells the controller the list changed and paints, so the
    // list view holds rows 0 to 2.
    auto* list = Find<SOUI::SMCListViewEx>(R::name::list_convert_view);
    ASSERT_NE(list, nullptr);
    auto& items = ctrl->ImgModule().GetAdapter()->items;
    auto fill = [&](const std::string& prefix) {
        for (int i = 0; i < 3; ++i) {
            const std::string name = prefix + std::to_string(i) + ".jpg";
            data.Put(name, "x");
            items.Insert(data.W(name), std::make_shared<CIImage>(data.W(name)));
        }
        ctrl->NotifyListChanged();
        Paint();
    };
    fill("old");
    list->SetSel(2); // as a click on the third row makes it
    ASSERT_EQ(list->GetSel(), 2);
    ASSERT_TRUE(list->GetAdapter()->IsSelected(2));

    // ClearAll followed by three new rows at the same indexes 0 to 2. A selection kept by index
    // would light row 2 again.
    ctrl->ImgModule().ClearAll();
    fill("new");
    EXPECT_EQ(list->GetSel(), -1);
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(list->GetAdapter()->IsSelected(row)) << row;
}
