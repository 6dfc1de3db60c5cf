// The controller's figures, busy rule, list edits, close path and batches,
// with scripted conversion tasks on the real pools and a real UI thread.

#include <algorithm>

#include "controller_harness.h"
#include "fake_convert_task.h"

namespace ctrltest {
namespace {

class BatchTest : public ControllerFixture {
protected:
    void PrepareController(CBLLMain& ctrl) override
    {
        ctrl.ImgModule().TaskMgr().SetTaskMaker(FakeMaker(m_script));
        ctrl.Param().m_outputMode = OUTPUT_MODE_FOLDER;
        ctrl.Param().m_outputDir = m_files.W("out");
        ctrl.Param().m_subfolder = false;
        ctrl.Param().m_threadCount = 1;
    }

    // Lists `count` files a0.png, a1.png, ... (their records keep them open).
    std::vector<std::shared_ptr<CIImage>> AddRows(int count)
    {
        std::vector<std::shared_ptr<CIImage>> rows;
        for (int i = 0; i < count; ++i) {
            const std::string name = "a" + std::to_string(i) + ".png";
            WriteFile(m_files.Path() / name, "x");
            rows.push_back(std::make_shared<CIImage>(m_files.W(name)));
        }
        Call([&] {
            for (const auto& row : rows)
                List().items.Insert(row->m_sourcePath, row);
        });
        return rows;
    }

    int State(const std::shared_ptr<CIImage>& row) { return row->m_state.load(); }
    // Read on the UI thread: the flags are the controller's, not the test's.
    bool Idle()
    {
        bool idle = false;
        Call([&] { idle = Ctrl().GetFlags() == 0; });
        return idle;
    }

    std::shared_ptr<FakeScript> m_script = std::make_shared<FakeScript>();
    TempDir m_files;
};

TEST_F(BatchTest, ConstructionAndRunBuildTheWindowThePagesAndTheTooltip)
{
    EXPECT_EQ(m_shell.mainLayout, L"LAYOUT:XML_MAINWND");
    EXPECT_EQ(m_shell.tooltip.layout, L"LAYOUT:XML_TOLLTIP_IMAGE");
    EXPECT_EQ(m_shell.tooltip.showDelayMs, 150);
    EXPECT_EQ(m_shell.tooltip.hideDelayMs, 5000);
    EXPECT_EQ(m_shell.tooltip.style, 0x82000003u);
    EXPECT_EQ(m_shell.tooltip.exStyle, 0x08000088u);
    EXPECT_TRUE(fs::is_directory(m_data.Path() / "data/module-image"));
    Call([&] {
        EXPECT_EQ(m_shell.partMgr.load()->switches, std::vector<unsigned>{0});
        EXPECT_EQ(Page().updateUi, 1);
        EXPECT_EQ(Ctrl().ImgModule().GetNotifyWnd(), MainHwnd());
        const HWND preview = reinterpret_cast<HWND>(0x1234);
        Ctrl().AttachImageTooltip(preview);
        ASSERT_EQ(m_shell.main->tooltips.size(), 1u);
        EXPECT_EQ(m_shell.main->tooltips[0].first, preview);
        EXPECT_EQ(m_shell.main->tooltips[0].second, reinterpret_cast<HWND>(0x7777));
    });
}

TEST_F(BatchTest, FiguresStartEmptyAndAverageTheQueuedRows)
{
    Call([&] {
        EXPECT_EQ(Ctrl().GetTotalProgress(), 0);
        EXPECT_EQ(Ctrl().GetCountText(), L"0/0");
    });
    m_script->open = false;
    auto rows = AddRows(3);
    Call([&] {
        for (const auto& row : rows)
            Ctrl().ProcessItem(row, IMG_STATE_WAITING);
        rows[0]->m_progress->store(100);
        rows[1]->m_progress->store(50);
        EXPECT_EQ(Ctrl().GetTotalProgress(), 5000);
        EXPECT_EQ(Ctrl().GetCountText(), L"0/3");
    });
    m_script->Open();
    ASSERT_TRUE(WaitFor([&] { return Idle(); }));
    Call([&] { EXPECT_EQ(Ctrl().GetCountText(), L"3/3"); }); // the batch's figures stay
}

TEST_F(BatchTest, WhileBusyEditsAreRefusedWithOneTipAndRowButtonsStillWork)
{
    m_script->open = false;
    auto rows = AddRows(3);
    Call([&] { Ctrl().ProcessItem(rows[0], IMG_STATE_WAITING); });
    m_engineUi.m_fallback = TIP_END_OK;
    const std::vector<std::pair<const char*, std::function<std::int32_t()>>> edits = {
        {"add files", [&] { return Ctrl().AddFiles(); }},
        {"add folder", [&] { return Ctrl().AddFolder(); }},
        {"drop", [&] { return Ctrl().AddDropFiles({m_files.W("a1.png")}) ? 1 : 0; }},
        {"clear", [&] { return Ctrl().ClearFiles(); }},
        {"remove", [&] { return static_cast<std::int32_t>(Ctrl().RemoveItem(*rows[1])); }},
        {"switch page", [&] { return Ctrl().ShowPage(0); }},
    };
    for (const auto& [name, edit] : edits) {
        const std::size_t tipsBefore = m_engineUi.m_tips.size();
        Call([&] { EXPECT_EQ(edit(), 0) << name; });
        ASSERT_EQ(m_engineUi.m_tips.size(), tipsBefore + 1) << name;
        EXPECT_EQ(m_engineUi.m_tips.back().lines,
                  (std::vector<std::wstring>{L"正在执行转换操作中！", L"请在转换完成后再执行此操作。"}))
            << name;
        EXPECT_TRUE(m_engineUi.m_tips.back().cancel.empty());
    }
    EXPECT_TRUE(m_shell.choosers.empty());
    Call([&] {
        EXPECT_EQ(List().items.Size(), 3u);
        // The row buttons and the start button still work.
        Ctrl().ProcessItem(rows[1], IMG_STATE_WAITING);
        EXPECT_EQ(State(rows[1]), IMG_STATE_CONVERTING);
    });
    m_script->Open();
    ASSERT_TRUE(WaitFor([&] { return Idle(); }));
}

TEST_F(BatchTest, ClearAndRemoveAskAndOnlyOkChangesTheList)
{
    Call([&] { EXPECT_EQ(Ctrl().ClearFiles(), 1); });
    EXPECT_TRUE(m_engineUi.m_tips.empty()) << "an empty list asks nothing";
    auto rows = AddRows(3);
    m_engineUi.m_answers = {TIP_END_CANCEL, TIP_END_CLOSE, TIP_END_OK, TIP_END_OK};
    Call([&] {
        EXPECT_EQ(Ctrl().ClearFiles(), 1);
        EXPECT_EQ(Ctrl().RemoveItem(*rows[0]), 0);
        EXPECT_EQ(List().items.Size(), 3u);
        EXPECT_EQ(Ctrl().RemoveItem(*rows[0]), 1);
        EXPECT_EQ(List().items.Size(), 2u);
        EXPECT_EQ(List().items.IndexOf(rows[0]->m_sourcePath), KVVECTOR_NO_INDEX);
        EXPECT_EQ(Ctrl().ClearFiles(), 1);
        EXPECT_EQ(List().items.Size(), 0u);
        EXPECT_EQ(m_shell.partMgr.load()->current, 0u);
    });
    ASSERT_EQ(m_engineUi.m_tips.size(), 4u);
    EXPECT_EQ(m_engineUi.m_tips[0].lines, std::vector<std::wstring>{L"是否从列表中移除所有文件？"});
    EXPECT_EQ(m_engineUi.m_tips[1].lines, std::vector<std::wstring>{L"是否从列表中移除该文件？"});
    EXPECT_EQ(m_engineUi.m_tips[0].cancel, L"取消");
}

TEST_F(BatchTest, StartWithAnEmptyListDoesNothing)
{
    Call([&] { EXPECT_EQ(Ctrl().StartOrStopAll(), 1); });
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(m_engineUi.m_tips.empty());
    EXPECT_EQ(m_script->made.load(), 0);
}

TEST_F(BatchTest, StartQueuesEveryRowButCancellingOnesAndNoPathTwice)
{
    m_script->open = false;
    auto rows = AddRows(5);
    Call([&] {
        Ctrl().ProcessItem(rows[0], IMG_STATE_WAITING); // its task stays in the pool
        rows[1]->m_state = IMG_STATE_FAILED;
        rows[2]->m_state = IMG_STATE_DONE;
        rows[3]->m_state = IMG_STATE_CANCELLING;
        Ctrl().SetQueueSlice(std::chrono::seconds(60)); // every row in one go
        EXPECT_EQ(Ctrl().StartOrStopAll(), 1);
        EXPECT_EQ(m_script->made.load(), 4); // row 0 once, rows 1, 2 and 4
        EXPECT_EQ(State(rows[3]), IMG_STATE_CANCELLING);
        for (int i : {0, 1, 2, 4})
            EXPECT_EQ(State(rows[i]), IMG_STATE_CONVERTING) << i;
        EXPECT_LE(Ctrl().GetTotal(), 5);
        EXPECT_EQ(Page().startButton, std::vector<bool>{true});
    });
    m_script->Open();
    ASSERT_TRUE(WaitFor([&] { return State(rows[4]) == IMG_STATE_DONE && Idle(); }));
    Call([&] {
        EXPECT_LE(Ctrl().GetDone(), 5);
        rows[3]->m_state = IMG_STATE_WAITING;
    });
}

TEST_F(BatchTest, RowButtonOnARowThatLeftTheListQueuesNothing)
{
    auto rows = AddRows(1);
    WriteFile(m_files.Path() / "gone.png", "x");
    auto gone = std::make_shared<CIImage>(m_files.W("gone.png"));
    Call([&] {
        Ctrl().ProcessItem(gone, IMG_STATE_WAITING); // not listed: no throw, no task
        Ctrl().ProcessItem(gone, IMG_STATE_CONVERTING);
        EXPECT_EQ(State(gone), IMG_STATE_WAITING);
        EXPECT_EQ(Ctrl().GetFlags(), 0u);
        EXPECT_EQ(Ctrl().GetTotal(), 0);
    });
    EXPECT_EQ(m_script->made.load(), 0);
}

TEST_F(BatchTest, QueueAtQueuesTheRowAtAnIndexOnly)
{
    m_script->open = false;
    auto rows = AddRows(3);
    Call([&] {
        rows[2]->m_state = IMG_STATE_CANCELLING;
        struct Case {
            int index;
            bool queued;
        } cases[] = {{-1, false}, {3, false}, {2, false} /* cancelling */, {1, true}};
        for (const auto& c : cases)
            EXPECT_EQ(Ctrl().ImgModule().QueueAt(c.index), c.queued) << c.index;
        EXPECT_EQ(m_script->made.load(), 1);
        EXPECT_EQ(State(rows[0]), IMG_STATE_WAITING);
        EXPECT_EQ(State(rows[1]), IMG_STATE_CONVERTING);
        EXPECT_EQ(State(rows[2]), IMG_STATE_CANCELLING);
    });
    m_script->Open();
    ASSERT_TRUE(WaitFor([&] { return State(rows[1]) == IMG_STATE_DONE; }));
    Call([&] { rows[2]->m_state = IMG_STATE_WAITING; });
}

TEST_F(BatchTest, WorkerCountFollowsTheSetting)
{
    // Below one means one; a setting the machine can take is kept, a larger
    // one falls back to half its hardware threads.
    const int hardware = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    const std::pair<int, int> cases[] = {{0, 1}, {4, hardware >= 4 ? 4 : std::max(1, hardware / 2)}};
    for (const auto& [threads, expected] : cases) {
        m_script = std::make_shared<FakeScript>();
        m_script->open = false;
        Call([&] { Ctrl().ImgModule().TaskMgr().SetTaskMaker(FakeMaker(m_script)); });
        auto rows = threads == 0 ? AddRows(6) : std::vector<std::shared_ptr<CIImage>>{};
        Call([&] {
            Ctrl().Param().m_threadCount = threads;
            Ctrl().StartOrStopAll();
        });
        ASSERT_TRUE(WaitFor([&] { return m_script->running.load() == expected; })) << threads;
        m_script->Open();
        ASSERT_TRUE(WaitFor([&] { return Idle(); }));
        // The whole batch has run: every worker that ever took one of its
        // tasks is counted, and none ran beside the others beyond the setting.
        EXPECT_EQ(m_script->maxRunning.load(), expected) << threads;
        EXPECT_EQ(m_script->Workers(), static_cast<std::size_t>(expected)) << threads;
    }
}

// The waiting rows come back from the loop's next turn on (in slices), the
// running ones when their tasks answer; the batch ends when the last task
// has left the pool.
TEST_F(BatchTest, StopTurnsEveryRowBackAndTheEndHidesTheOverlay)
{
    m_script->open = false;
    auto rows = AddRows(10);
    Call([&] {
        Ctrl().Param().m_threadCount = 2;
        Ctrl().StartOrStopAll();
    });
    ASSERT_TRUE(WaitFor([&] { return m_script->running.load() == 2; }));
    m_script->holdAfterReport = {rows[0]->m_sourcePath, rows[1]->m_sourcePath};
    Call([&] {
        Ctrl().StartOrStopAll(); // stop
        EXPECT_TRUE(List().cancelling);
    });
    // Every row is back, the running ones too, and the batch ends while
    // their tasks still hold in the pool: a stop waits for no picture.
    ASSERT_TRUE(WaitFor([&] {
        return std::all_of(rows.begin(), rows.end(), [&](const auto& r) { return State(r) == IMG_STATE_WAITING; });
    }));
    ASSERT_TRUE(WaitFor([&] { return Idle(); }));
    Call([&] { EXPECT_TRUE(Ctrl().ImgModule().IsBusy(BUSY_CONVERT)) << "the running tasks were left"; });
    m_script->Release();
    // Their late answers change nothing.
    ASSERT_TRUE(WaitFor([&] {
        bool busy = true;
        Call([&] { busy = Ctrl().ImgModule().IsBusy(BUSY_CONVERT); });
        return !busy;
    }));
    Call([] {});
    for (const auto& row : rows)
        EXPECT_EQ(State(row), IMG_STATE_WAITING);
    EXPECT_EQ(m_shell.main->maskShows.load(), 1);
    EXPECT_EQ(m_shell.main->maskHides.load(), 1);
    EXPECT_EQ(m_shell.successDialogs.load(), 0);
    EXPECT_TRUE(m_shell.ErrorDialogs().empty());
    Call([&] {
        EXPECT_FALSE(List().cancelling);
        // Nothing was converted, and the counter says so; the bar is full:
        // the stopped batch has ended.
        EXPECT_EQ(Ctrl().GetCountText(), L"0/10");
        EXPECT_EQ(Ctrl().GetTotalProgress(), 10000);
    });
    EXPECT_TRUE(m_usage.counted.empty()) << "cancelled rows are not counted";
}

TEST_F(BatchTest, OneFailureShowsOnlyTheErrorDialogAndAllSuccessesTheSuccessDialog)
{
    auto rows = AddRows(5);
    m_script->failing = {rows[2]->m_sourcePath};
    Call([&] { Ctrl().StartOrStopAll(); });
    ASSERT_TRUE(WaitFor([&] { return Idle() && m_shell.ErrorDialogs().size() == 1; }));
    auto dialogs = m_shell.ErrorDialogs();
    EXPECT_EQ(dialogs[0].mode, ERROR_MODE_CONVERT);
    EXPECT_EQ(dialogs[0].successes, 4);
    ASSERT_EQ(dialogs[0].rows.size(), 2u);
    EXPECT_TRUE(dialogs[0].rows[0].header);
    EXPECT_EQ(dialogs[0].rows[1].code, ERROR_CODE_CONVERT);
    EXPECT_EQ(dialogs[0].rows[1].text, rows[2]->m_sourcePath);
    EXPECT_EQ(rows[2]->m_errorText, L"cannot convert");
    EXPECT_EQ(State(rows[2]), IMG_STATE_FAILED);
    EXPECT_EQ(m_shell.successDialogs.load(), 0);
    EXPECT_EQ(m_shell.main->maskShows.load(), 0);
    EXPECT_EQ(m_shell.main->maskHides.load(), 0) << "no stop, so no hide";
    EXPECT_EQ(m_usage.reported.size(), 4u);
    EXPECT_EQ(m_usage.counted.size(), 5u) << "failures are counted by extension too";
    Call([&] { EXPECT_EQ(Ctrl().GetStatistics().total, 5); });

    m_script->failing.clear();
    m_shell.successAnswer = SUCCESS_END_OK;
    Call([&] { Ctrl().StartOrStopAll(); });
    ASSERT_TRUE(WaitFor([&] { return Idle() && m_shell.successDialogs.load() == 1; }));
    Call([] {}); // the batch end has opened the folder by now
    EXPECT_EQ(m_shell.ErrorDialogs().size(), 1u);
    ASSERT_EQ(m_engineUi.m_opened.size(), 1u);
    EXPECT_EQ(m_engineUi.m_opened[0], m_files.W("out"));
    for (const auto& row : rows)
        EXPECT_EQ(State(row), IMG_STATE_DONE);
    Call([&] { EXPECT_EQ(Ctrl().GetStatistics().total, 5) << "the counts start again with each batch"; });
}

TEST_F(BatchTest, ABatchEndArrivingInsideTheDialogShowsNothingTwice)
{
    auto rows = AddRows(3);
    for (const bool withFailure : {true, false}) {
        m_script->failing.clear();
        if (withFailure)
            m_script->failing = {rows[1]->m_sourcePath};
        m_shell.duringDialog = [this] { SendMessageW(MainHwnd(), WM_TASK_ALL_DONE, 0, 0); };
        Call([&] { Ctrl().StartOrStopAll(); });
        ASSERT_TRUE(WaitFor([&] {
            return Idle() && (withFailure ? !m_shell.ErrorDialogs().empty() : m_shell.successDialogs.load() > 0);
        }));
        Call([] {});
    }
    EXPECT_EQ(m_shell.ErrorDialogs().size(), 1u);
    EXPECT_EQ(m_shell.successDialogs.load(), 1);
}

TEST_F(BatchTest, BesideTheSourcesTheSuccessDialogOpensWhereTheFilesWent)
{
    auto rows = AddRows(2);
    m_shell.successAnswer = SUCCESS_END_OK;
    Call([&] {
        Ctrl().Param().m_outputMode = OUTPUT_MODE_BESIDE_SOURCE;
        Ctrl().Param().m_subfolder = true;
        Ctrl().StartOrStopAll();
    });
    ASSERT_TRUE(WaitFor([&] { return Idle() && m_shell.successDialogs.load() == 1; }));
    Call([] {});
    EXPECT_EQ(m_engineUi.m_opened, std::vector<std::wstring>{m_files.W("") + L"/"});
    EXPECT_FALSE(fs::exists(m_files.Path() / "out")) << "the unused output folder is not made";
}

// A row's stop reads "stopped" at once, also while its task is deep in a
// decoder that hears no stop (it used to read "cancelling" until the task
// answered, seconds for a large picture). The task ends in the background
// and its late answer changes nothing; the batch ends without it, and the
// row converts again on its seat once the left task has let it go.
TEST_F(BatchTest, RowButtonStopsAConvertingRowAtOnceAndItCanBeConvertedAgain)
{
    m_script->open = false;
    auto rows = AddRows(1);
    const std::wstring path = rows[0]->m_sourcePath;
    m_script->deaf = {path};
    Call([&] { Ctrl().ProcessItem(rows[0], IMG_STATE_WAITING); });
    ASSERT_TRUE(WaitFor([&] { return m_script->running.load() == 1; }));
    Call([&] {
        Ctrl().ProcessItem(rows[0], IMG_STATE_CONVERTING);
        EXPECT_EQ(State(rows[0]), IMG_STATE_WAITING);
        EXPECT_TRUE(rows[0]->m_stopped);
        EXPECT_EQ(Ctrl().ImgModule().Figures().Stopped(), 1);
        EXPECT_TRUE(Ctrl().ImgModule().TaskMgr().HasConvert(path)) << "the task is left running";
    });
    // The batch ends while the left task still runs: nothing of it counted.
    ASSERT_TRUE(WaitFor([&] { return Idle(); }));
    EXPECT_EQ(m_script->running.load(), 1);
    EXPECT_EQ(m_shell.successDialogs.load(), 0);

    // Started again while the left task is still in its decoder: the row
    // converts, and the left task's cancelled answer is ignored.
    Call([&] {
        Ctrl().ProcessItem(rows[0], IMG_STATE_WAITING);
        EXPECT_EQ(State(rows[0]), IMG_STATE_CONVERTING);
        EXPECT_FALSE(rows[0]->m_stopped);
    });
    m_script->Open();
    m_script->LetGo(path);
    ASSERT_TRUE(WaitFor([&] { return State(rows[0]) == IMG_STATE_DONE && Idle(); }));
    EXPECT_EQ(m_script->made.load(), 2);
    EXPECT_EQ(m_shell.successDialogs.load(), 1);
    EXPECT_EQ(m_script->maxRunning.load(), 1) << "the left task kept its seat";
}

// The left task's answer that comes with no new queueing leaves the stopped
// row and the figures as the stop made them; the stop of one row of a batch
// ends the batch once the others answered, while the left task still runs.
TEST_F(BatchTest, ALeftTasksLateAnswerChangesNothingAndTheBatchEndsWithoutIt)
{
    auto rows = AddRows(2);
    m_script->deaf = {rows[0]->m_sourcePath};
    m_script->held = {rows[1]->m_sourcePath};
    Call([&] {
        Ctrl().Param().m_threadCount = 2;
        Ctrl().StartOrStopAll();
    });
    ASSERT_TRUE(WaitFor([&] { return m_script->running.load() == 2; }));
    Call([&] { Ctrl().ProcessItem(rows[0], IMG_STATE_CONVERTING); });
    m_script->LetGo(rows[1]->m_sourcePath);
    // The tip counts one converted and one stopped file.
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard guard(m_engineUi.m_lock);
        return !m_engineUi.m_tips.empty();
    }));
    ASSERT_TRUE(WaitFor([&] { return Idle(); }));
    EXPECT_EQ(m_script->running.load(), 1) << "the left task still runs";
    m_script->LetGo(rows[0]->m_sourcePath);
    ASSERT_TRUE(WaitFor([&] {
        bool left = true;
        Call([&] { left = Ctrl().ImgModule().IsBusy(BUSY_CONVERT); });
        return !left;
    }));
    Call([&] {
        EXPECT_EQ(State(rows[0]), IMG_STATE_WAITING);
        EXPECT_TRUE(rows[0]->m_stopped);
        EXPECT_EQ(State(rows[1]), IMG_STATE_DONE);
        EXPECT_EQ(Ctrl().GetCountText(), L"1/2");
        EXPECT_EQ(Ctrl().GetFlags(), 0u);
    });
    EXPECT_EQ(m_shell.successDialogs.load(), 0);
}

// A failed row converted again before its old task has left the pool used
// to be refused without a word: the row stayed failed and nothing ran.
TEST_F(BatchTest, AFailedRowConvertedAgainWhileItsTaskIsLeavingRunsAgain)
{
    auto rows = AddRows(1);
    m_script->failing = {rows[0]->m_sourcePath};
    m_script->holdAfterReport = {rows[0]->m_sourcePath};
    Call([&] { Ctrl().ProcessItem(rows[0], IMG_STATE_WAITING); });
    ASSERT_TRUE(WaitFor([&] { return State(rows[0]) == IMG_STATE_FAILED; }));
    Call([&] {
        EXPECT_TRUE(Ctrl().ImgModule().TaskMgr().HasConvert(rows[0]->m_sourcePath));
        {
            std::lock_guard guard(m_script->lock);
            m_script->failing.clear();
        }
        Ctrl().ProcessItem(rows[0], IMG_STATE_FAILED); // again, while the old task is leaving
        EXPECT_EQ(State(rows[0]), IMG_STATE_CONVERTING);
    });
    m_script->Release();
    ASSERT_TRUE(WaitFor([&] { return State(rows[0]) == IMG_STATE_DONE && Idle(); }));
    EXPECT_EQ(m_script->made.load(), 2);
}

// Retrying a row during a batch used to start the figures again, so the
// counter read "5/2" and "215/2 100%". The row stays one row of the batch,
// counted by its last outcome, and a failure mended by the retry is no
// failure at the end.
TEST_F(BatchTest, ARowRetriedDuringABatchStaysOneRowOfIt)
{
    auto rows = AddRows(3);
    m_script->failing = {rows[0]->m_sourcePath};
    m_script->held = {rows[1]->m_sourcePath, rows[2]->m_sourcePath};
    Call([&] {
        Ctrl().Param().m_threadCount = 3;
        Ctrl().StartOrStopAll();
    });
    ASSERT_TRUE(WaitFor([&] { return State(rows[0]) == IMG_STATE_FAILED; }));
    Call([&] {
        EXPECT_EQ(Ctrl().GetCountText(), L"1/3");
        {
            std::lock_guard guard(m_script->lock);
            m_script->failing.clear();
        }
        Ctrl().ProcessItem(rows[0], IMG_STATE_FAILED);
        EXPECT_EQ(Ctrl().GetCountText(), L"0/3") << "queued again: not done, still one row";
    });
    ASSERT_TRUE(WaitFor([&] { return State(rows[0]) == IMG_STATE_DONE; }));
    Call([&] {
        EXPECT_EQ(Ctrl().GetCountText(), L"1/3");
        EXPECT_EQ(Ctrl().GetTotalProgress() / 100, 33);
    });
    m_script->LetGo(rows[1]->m_sourcePath);
    m_script->LetGo(rows[2]->m_sourcePath);
    ASSERT_TRUE(WaitFor([&] { return Idle() && m_shell.successDialogs.load() == 1; }));
    Call([&] {
        EXPECT_EQ(Ctrl().GetCountText(), L"3/3");
        EXPECT_EQ(Ctrl().GetTotalProgress(), 10000);
    });
    EXPECT_TRUE(m_shell.ErrorDialogs().empty()) << "the only failure was converted on its retry";
}

// A stopped row used to count as done: the batch ended "6/6 100%" with the
// success dialog although one file was never converted. Then such a batch
// ended silently at "5/6 83%", a bar that looked stuck, its stopped row
// reading "0%" like one that never ran: it ends at "5/6 100%" in a tip that
// counts both, whose OK opens the folder.
TEST_F(BatchTest, AStoppedRowIsNotDoneAndItsBatchEndsInATipThatCountsBoth)
{
    auto rows = AddRows(6);
    m_script->held = {rows[5]->m_sourcePath};
    m_engineUi.m_translate = true;
    m_engineUi.m_answers = {TIP_END_OK};
    Call([&] {
        Ctrl().Param().m_threadCount = 6;
        // A row a slice: the held row may still wait for its turn when the
        // others are done, and only a converting row has a stop button.
        Ctrl().SetQueueSlice(std::chrono::milliseconds(0));
        Ctrl().StartOrStopAll();
    });
    ASSERT_TRUE(WaitFor([&] {
        const auto done =
            std::count_if(rows.begin(), rows.end(), [&](const auto& r) { return State(r) == IMG_STATE_DONE; });
        return done == 5 && State(rows[5]) == IMG_STATE_CONVERTING;
    }));
    Call([&] {
        EXPECT_EQ(Ctrl().GetCountText(), L"5/6");
        Ctrl().ProcessItem(rows[5], IMG_STATE_CONVERTING); // its stop button
    });
    ASSERT_TRUE(WaitFor([&] { return Idle(); }));
    Call([&] {
        EXPECT_EQ(State(rows[5]), IMG_STATE_WAITING);
        EXPECT_EQ(Ctrl().GetCountText(), L"5/6");
        EXPECT_EQ(Ctrl().GetTotalProgress(), 10000) << "the stopped row's share is finished: 5/6 100%";
        EXPECT_TRUE(rows[5]->m_stopped) << "the row reads as stopped";
        EXPECT_FALSE(rows[0]->m_stopped);
    });
    EXPECT_EQ(m_shell.successDialogs.load(), 0) << "a file was not converted";
    EXPECT_TRUE(m_shell.ErrorDialogs().empty());
    {
        std::lock_guard guard(m_engineUi.m_lock);
        ASSERT_EQ(m_engineUi.m_tips.size(), 1u) << "the batch ended silently";
        const TipRequest& tip = m_engineUi.m_tips.front();
        ASSERT_EQ(tip.lines.size(), 1u);
        // (The fake translator keeps the source text: the numbers go into it.)
        EXPECT_EQ(tip.lines.front(), L"[已转换5个文件，已停止1个文件。]");
        EXPECT_EQ(tip.ok, L"[前往导出文件夹]");
        EXPECT_EQ(m_engineUi.m_opened.size(), 1u) << "OK opens the output folder";
    }

    // Started again on its own, it makes a batch of one that succeeds.
    m_script->LetGo(rows[5]->m_sourcePath);
    Call([&] { Ctrl().ProcessItem(rows[5], IMG_STATE_WAITING); });
    ASSERT_TRUE(WaitFor([&] { return Idle() && m_shell.successDialogs.load() == 1; }));
    Call([&] {
        EXPECT_EQ(Ctrl().GetCountText(), L"1/1");
        EXPECT_FALSE(rows[5]->m_stopped) << "converted since";
    });
}

// After Clear List the last batch's "12/12 100%" stayed on the page of the
// next files. Clearing and adding show empty figures at once, and the list
// hears that its rows went.
TEST_F(BatchTest, ClearingAndAddingStartTheFiguresAfresh)
{
    auto rows = AddRows(3);
    Call([&] { Ctrl().StartOrStopAll(); });
    ASSERT_TRUE(WaitFor([&] { return Idle() && m_shell.successDialogs.load() == 1; }));
    Call([&] { EXPECT_EQ(Ctrl().GetCountText(), L"3/3"); });
    m_engineUi.m_answers = {TIP_END_OK};
    Call([&] {
        FakePart& home = m_shell.partMgr.load()->parts[0];
        const int refreshes = home.updateProgress;
        EXPECT_EQ(Ctrl().ClearFiles(), 1);
        EXPECT_EQ(m_shell.partMgr.load()->current, 0u);
        EXPECT_EQ(Ctrl().GetCountText(), L"0/0");
        EXPECT_EQ(Ctrl().GetTotalProgress(), 0);
        EXPECT_GT(home.updateProgress, refreshes) << "the page shows them without waiting for its timer";
    });
    AddRows(2);
    Call([&] {
        FakePart& list = m_shell.partMgr.load()->parts[1];
        const int refreshes = list.updateProgress;
        Ctrl().ImportFiles(); // nothing pending: only the page switch
        EXPECT_EQ(m_shell.partMgr.load()->current, 1u);
        EXPECT_EQ(Ctrl().GetCountText(), L"0/0");
        EXPECT_GT(list.updateProgress, refreshes);
    });
}

// Queueing 10,000 rows at once held the UI thread for 148 ms. A start-all
// queues a slice at a time (here one row each) and lets the loop turn in
// between; the rows still go in list order, the counter reads the whole
// batch from the start, and a stop drops what was not queued yet.
TEST_F(BatchTest, AStartAllIsQueuedInSlicesInListOrder)
{
    auto rows = AddRows(5);
    m_script->open = false;
    Call([&] {
        Ctrl().SetQueueSlice(std::chrono::milliseconds(0));
        Ctrl().StartOrStopAll();
        EXPECT_EQ(State(rows[0]), IMG_STATE_CONVERTING);
        EXPECT_EQ(State(rows[4]), IMG_STATE_WAITING) << "queued by a later slice";
        EXPECT_EQ(Ctrl().GetCountText(), L"0/5");
        EXPECT_EQ(Page().startButton, std::vector<bool>{true});
    });
    ASSERT_TRUE(WaitFor([&] { return m_script->made.load() == 5; }));
    {
        std::lock_guard guard(m_script->lock);
        std::vector<std::wstring> listOrder;
        for (const auto& row : rows)
            listOrder.push_back(row->m_sourcePath);
        EXPECT_EQ(m_script->order, listOrder);
    }
    // Tasks that end before the last slice do not end the batch early.
    m_script->Open();
    ASSERT_TRUE(WaitFor([&] { return Idle() && m_shell.successDialogs.load() == 1; }));
    Call([&] { EXPECT_EQ(Ctrl().GetCountText(), L"5/5"); });
}

TEST_F(BatchTest, AStopWhileAStartAllIsQueuedDropsTheRest)
{
    auto rows = AddRows(5);
    m_script->open = false;
    Call([&] {
        Ctrl().SetQueueSlice(std::chrono::milliseconds(0));
        Ctrl().StartOrStopAll();
        Ctrl().StartOrStopAll(); // stop, before the second slice
    });
    ASSERT_TRUE(WaitFor([&] { return Idle(); }));
    Call([&] {
        EXPECT_EQ(m_script->made.load(), 1) << "nothing was queued after the stop";
        for (const auto& row : rows)
            EXPECT_EQ(State(row), IMG_STATE_WAITING);
        EXPECT_EQ(Ctrl().GetCountText(), L"0/5");
    });
    EXPECT_EQ(m_shell.successDialogs.load(), 0);
    EXPECT_TRUE(m_shell.ErrorDialogs().empty());
}

// Cancel All over 10,000 rows held the UI thread for 381 ms: every waiting
// task answered cancelled from inside the stop. The waiting tasks now leave
// the pool at once, so that no worker starts them, and answer a slice at a
// time (here one each); every row still ends as a cancelled answer leaves
// it, and the batch ends once, after the last answer, in words that count
// the converted and the stopped rows.
TEST_F(BatchTest, ACancelAllAnswersTheWaitingRowsInSlicesAndEndsTheBatchOnce)
{
    auto rows = AddRows(12);
    m_script->held = {rows[2]->m_sourcePath, rows[3]->m_sourcePath};
    m_engineUi.m_translate = true;
    m_engineUi.m_answers = {TIP_END_CLOSE};
    Call([&] {
        Ctrl().Param().m_threadCount = 2;
        Ctrl().SetQueueSlice(std::chrono::seconds(60)); // every row queued in one go
        Ctrl().StartOrStopAll();
    });
    // Rows 0 and 1 converted, rows 2 and 3 hold both workers, the rest wait.
    ASSERT_TRUE(WaitFor([&] {
        return State(rows[0]) == IMG_STATE_DONE && State(rows[1]) == IMG_STATE_DONE && m_script->running.load() == 2;
    }));
    Call([&] {
        Ctrl().SetQueueSlice(std::chrono::milliseconds(0));
        Ctrl().StartOrStopAll(); // Cancel All
        const auto converting =
            std::count_if(rows.begin(), rows.end(), [&](const auto& r) { return State(r) == IMG_STATE_CONVERTING; });
        EXPECT_GE(converting, 8) << "the waiting rows answer in later slices";
        EXPECT_TRUE(List().cancelling);
        Ctrl().StartOrStopAll(); // pressed again before the layer is up
    });
    ASSERT_TRUE(WaitFor([&] { return Idle(); }));
    Call([] {}); // a second batch end, had one been posted, is served by now
    EXPECT_EQ(m_script->ran.load(), 4) << "no waiting row was started after the stop";
    Call([&] {
        for (std::size_t i = 2; i < rows.size(); ++i) {
            EXPECT_EQ(State(rows[i]), IMG_STATE_WAITING) << i;
            EXPECT_TRUE(rows[i]->m_stopped) << i;
        }
        EXPECT_FALSE(List().cancelling);
        EXPECT_EQ(Ctrl().GetCountText(), L"2/12");
        EXPECT_EQ(Ctrl().GetTotalProgress(), 10000);
    });
    EXPECT_EQ(m_shell.main->maskShows.load(), 1);
    EXPECT_EQ(m_shell.main->maskHides.load(), 1);
    EXPECT_EQ(m_shell.successDialogs.load(), 0);
    EXPECT_TRUE(m_shell.ErrorDialogs().empty());
    {
        std::lock_guard guard(m_engineUi.m_lock);
        ASSERT_EQ(m_engineUi.m_tips.size(), 1u) << "the stopped batch ends in words, once";
        EXPECT_EQ(m_engineUi.m_tips.front().lines, std::vector<std::wstring>{L"[已转换2个文件，已停止10个文件。]"});
    }
}

// A Cancel All while a start-all is still queued in slices: the rows not
// queued yet stay out, the queued ones answer in slices, and a Start All
// right after the batch end starts every row again.
TEST_F(BatchTest, ACancelAllWhileAStartAllIsStillQueueingStopsWhatWasQueued)
{
    // Enough rows that the queueing, a slice a row, outlasts the test's look.
    const int count = 200;
    auto rows = AddRows(count);
    m_script->open = false;
    Call([&] {
        Ctrl().Param().m_threadCount = 1;
        Ctrl().SetQueueSlice(std::chrono::milliseconds(0));
        Ctrl().StartOrStopAll();
    });
    ASSERT_TRUE(WaitFor([&] { return m_script->made.load() >= 3 && m_script->running.load() == 1; }));
    int queued = 0;
    Call([&] {
        ASSERT_TRUE(Ctrl().ImgModule().IsQueueing()) << "the test needs the queueing unfinished";
        queued = m_script->made.load();
        Ctrl().StartOrStopAll(); // Cancel All
    });
    ASSERT_TRUE(WaitFor([&] { return Idle(); }));
    Call([] {});
    EXPECT_EQ(m_script->made.load(), queued) << "nothing was queued after the stop";
    EXPECT_EQ(m_script->ran.load(), 1);
    Call([&] {
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(State(rows[i]), IMG_STATE_WAITING) << i;
            // Only a row whose task answered reads as stopped.
            EXPECT_EQ(rows[i]->m_stopped, i < queued) << i;
        }
        EXPECT_EQ(Ctrl().GetCountText(), L"0/200");
    });
    EXPECT_EQ(m_shell.main->maskShows.load(), 1);
    EXPECT_EQ(m_shell.main->maskHides.load(), 1);
    EXPECT_EQ(m_shell.successDialogs.load(), 0);
    EXPECT_TRUE(m_engineUi.m_tips.empty()) << "nothing converted: no words";

    m_script->Open();
    Call([&] {
        Ctrl().SetQueueSlice(std::chrono::seconds(60));
        Ctrl().StartOrStopAll();
    });
    ASSERT_TRUE(WaitFor([&] { return Idle() && m_shell.successDialogs.load() == 1; }));
    Call([&] {
        EXPECT_EQ(Ctrl().GetCountText(), L"200/200");
        for (const auto& row : rows)
            EXPECT_EQ(State(row), IMG_STATE_DONE);
    });
}

TEST_F(BatchTest, CloseWhileIdleSavesAndEndsTheLoop)
{
    m_engineUi.m_answers = {TIP_END_OK};
    Call([&] { Ctrl().Param().m_quality = 42; });
    PostMessageW(MainHwnd(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return m_loopEnded.load(); }));
    EXPECT_EQ(m_exit.load(), 1);
    CIConfigFile config(m_data.W("data/module-image/config_img.ini"));
    config.Load();
    EXPECT_EQ(config.GetParam().m_quality, 42);
}

// The page switch that ends an import saves the parameters on a thread of
// its own; the save is never lost, however soon the controller goes.
TEST_F(BatchTest, APageSwitchSavesTheParametersBeforeTheControllerGoes)
{
    Call([&] {
        Ctrl().Param().m_quality = 37;
        Ctrl().SwitchPage();
        Ctrl().Param().m_quality = 38; // after the switch: not part of its save
    });
    CallNoWait([this] { DestroyWindow(MainHwnd()); }); // no close path, so no other save
    ASSERT_TRUE(WaitFor([&] { return m_loopEnded.load(); }));
    m_ui.join();
    m_ctrl.reset();
    CIConfigFile config(m_data.W("data/module-image/config_img.ini"));
    config.Load();
    EXPECT_EQ(config.GetParam().m_quality, 37);
}

TEST_F(BatchTest, CloseDuringABatchStopsWithoutWaitingAndClosesAtTheBatchEnd)
{
    m_script->open = false;
    auto rows = AddRows(6);
    Call([&] {
        // Workers that hear the stop leave well within this, even on a loaded machine.
        Ctrl().SetEndDelay(std::chrono::minutes(1));
        Ctrl().Param().m_threadCount = 2;
        Ctrl().StartOrStopAll();
    });
    ASSERT_TRUE(WaitFor([&] { return m_script->running.load() == 2; }));
    m_engineUi.m_answers = {TIP_END_OK};
    PostMessageW(MainHwnd(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return m_loopEnded.load(); }));
    EXPECT_EQ(m_shell.main->closeQuestions.load(), 1);
    EXPECT_EQ(m_shell.main->maskShows.load(), 1);
    EXPECT_EQ(m_shell.main->maskHides.load(), 1);
    EXPECT_EQ(m_shell.successDialogs.load(), 0);
    for (const auto& row : rows)
        EXPECT_NE(State(row), IMG_STATE_CONVERTING);
    EXPECT_TRUE(fs::exists(m_data.Path() / "data/module-image/config_img.ini"));
    EXPECT_TRUE(m_ctrl->EndsWithoutShutdown());
}

// A close while a picture is inside a decoder that hears no stop ends the
// loop without waiting for it: the settings are saved and the controller
// says that the process ends without its shutdown (so without joining it).
TEST_F(BatchTest, CloseDuringAConversionDeafToTheStopEndsWithoutIt)
{
    auto rows = AddRows(2);
    m_script->deaf = {rows[0]->m_sourcePath};
    Call([&] {
        Ctrl().Param().m_quality = 41;
        Ctrl().StartOrStopAll();
    });
    ASSERT_TRUE(WaitFor([&] { return m_script->running.load() == 1; }));
    m_engineUi.m_answers = {TIP_END_OK};
    PostMessageW(MainHwnd(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return m_loopEnded.load(); }));
    EXPECT_EQ(m_script->running.load(), 1) << "the conversion was waited for";
    EXPECT_TRUE(m_ctrl->EndsWithoutShutdown());
    EXPECT_EQ(m_shell.main->closeQuestions.load(), 1);
    EXPECT_EQ(m_shell.main->maskShows.load(), 1);
    CIConfigFile config(m_data.W("data/module-image/config_img.ini"));
    config.Load();
    EXPECT_EQ(config.GetParam().m_quality, 41);
    m_script->LetGo(rows[0]->m_sourcePath);
}

} // namespace
} // namespace ctrltest
