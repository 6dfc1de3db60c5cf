#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "task_test_support.h"
#include "win/debug_output.h"
#include "win/thread.h"

using namespace tasktest;

namespace {

LPARAM PoolParam(const CTaskPool& pool) { return reinterpret_cast<LPARAM>(&pool); }

int CountLines(const std::wstring& text, const std::wstring& line)
{
    int count = 0;
    for (std::size_t at = text.find(line); at != std::wstring::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

} // namespace

TEST(ITask, StateWordAndBoundThread)
{
    auto task = MakeTask(L"t");
    EXPECT_EQ(task->GetState(), TASK_STATE_WAITING);
    task->AddState(TASK_STATE_RUNNING | TASK_STATE_STOP_REQ);
    task->RemoveState(TASK_STATE_WAITING);
    EXPECT_TRUE(task->HasState(TASK_STATE_RUNNING | TASK_STATE_STOP_REQ));
    EXPECT_FALSE(task->HasState(TASK_STATE_RUNNING | TASK_STATE_WAITING));
    EXPECT_TRUE(task->CancelWithCode(3));
    EXPECT_EQ(task->m_code.load(), 3u);

    // BindThread runs the task here and keeps a handle of this thread, which
    // ResumeTaskThread resumes unless the state word is 0.
    EXPECT_TRUE(task->BindThread());
    EXPECT_EQ(task->m_runThread.load(), GetCurrentThreadId());
    HANDLE mine = DuplicateCurrentThreadHandle();
    ASSERT_NE(mine, INVALID_HANDLE_VALUE);
    SuspendThread(mine);
    task->SetState(0);
    EXPECT_TRUE(task->ResumeTaskThread());
    EXPECT_EQ(SuspendThread(mine), 1u); // not resumed
    task->SetState(TASK_STATE_RUNNING);
    EXPECT_TRUE(task->ResumeTaskThread());
    EXPECT_EQ(ResumeThread(mine), 1u); // ResumeTaskThread took one of the two
    win::SuspensionPoint();
    CloseHandle(mine);
}

TEST(CTaskPool, MaxOneRunsTasksInOrderThenPostsDoneAndExit)
{
    NotifyRecorder recorder;
    RunLog log;
    auto user = std::make_shared<int>(7);
    std::shared_ptr<ProbeTask> a = MakeTask(L"a", &log, Hold::UntilRelease);
    std::shared_ptr<ProbeTask> b = MakeTask(L"b", &log);
    std::shared_ptr<ProbeTask> c = MakeTask(L"c", &log);
    {
        CTaskPool pool;
        pool.SetNotifyWnd(recorder.Wnd());
        pool.SetUserObject(user);
        EXPECT_TRUE(pool.AddTask(L"3", a)); // keys out of order: the table runs in insertion order
        ASSERT_TRUE(a->WaitStarted());
        EXPECT_TRUE(pool.AddTask(L"2", b));
        EXPECT_TRUE(pool.AddTask(L"1", c));
        EXPECT_EQ(pool.GetKeys(), (std::vector<std::wstring>{L"1", L"2", L"3"}));
        EXPECT_TRUE(pool.IsBusy());
        a->Release();
        ASSERT_TRUE(recorder.PumpUntil([&] { return recorder.Count(WM_TASK_ALL_EXIT) > 0; }));
        EXPECT_FALSE(pool.IsBusy());
        EXPECT_EQ(pool.GetTaskCount(), 0u);
        EXPECT_EQ(log.Order(), (std::vector<std::wstring>{L"a", L"b", L"c"}));
        EXPECT_EQ(log.MostAtOnce(), 1);
        EXPECT_NE(a->m_runThread.load(), GetCurrentThreadId());

        recorder.Pump();
        ASSERT_EQ(recorder.m_seen.size(), 2u);
        const WPARAM userAddress = reinterpret_cast<WPARAM>(user.get());
        EXPECT_EQ(recorder.m_seen[0].message, WM_TASK_ALL_DONE);
        EXPECT_EQ(recorder.m_seen[1].message, WM_TASK_ALL_EXIT);
        for (const Notification& n : recorder.m_seen) {
            EXPECT_EQ(n.wParam, userAddress);
            EXPECT_EQ(n.lParam, PoolParam(pool));
        }
    }
    EXPECT_EQ(user.use_count(), 1); // the pool let go of the user object
    EXPECT_EQ(WM_TASK_ALL_DONE, 1956u);
    EXPECT_EQ(WM_TASK_ALL_EXIT, 1957u);
}

TEST(CTaskPool, NothingIsPostedWithoutALiveNotifyWindow)
{
    NotifyRecorder recorder;
    for (const bool destroyedWindow : {false, true}) {
        SCOPED_TRACE(destroyedWindow ? "destroyed window" : "no window");
        wintest::Handler unused;
        HWND gone = wintest::MakeWindow(&unused);
        DestroyWindow(gone);
        CTaskPool pool(2);
        if (destroyedWindow)
            pool.SetNotifyWnd(gone);
        auto task = MakeTask(L"t");
        pool.AddTask(L"t", task);
        ASSERT_TRUE(WaitIdle(pool));
        pool.JoinAll(); // the worker has ended, so whatever it posts is queued by now
        recorder.Pump();
        EXPECT_EQ(task->m_runs.load(), 1);
        EXPECT_TRUE(recorder.m_seen.empty());
    }
}

TEST(CTaskPool, ADuplicateKeyIsDroppedAndStartsNoWorker)
{
    CTaskPool pool(4);
    auto first = MakeTask(L"first", nullptr, Hold::UntilRelease);
    auto second = MakeTask(L"second");
    ASSERT_TRUE(pool.AddTask(L"k", first));
    ASSERT_TRUE(first->WaitStarted());
    EXPECT_FALSE(pool.AddTask(L"k", second));
    EXPECT_EQ(pool.GetTaskCount(), 1u);
    EXPECT_TRUE(pool.HasTask(L"k"));
    EXPECT_TRUE(static_cast<std::uint32_t>(pool.GetTaskState(L"k")) & TASK_STATE_RUNNING);
    first->Release();
    ASSERT_TRUE(WaitIdle(pool));

    win::StartDebugCapture();
    pool.JoinAll();
    const std::wstring joined = win::StopDebugCapture();
    EXPECT_EQ(CountLines(joined, L"线程取消： id "), 1) << "one worker only";
    EXPECT_EQ(second->m_runs.load(), 0);
    EXPECT_EQ(second->m_cancels.load(), 0);
}

TEST(CTaskPool, ANullTaskIsRefused)
{
    CTaskPool pool;
    EXPECT_THROW(pool.AddTask(L"k", nullptr), std::invalid_argument);
    EXPECT_FALSE(pool.HasTask(L"k"));
    EXPECT_FALSE(pool.IsBusy());
}

TEST(CTaskPool, StoppingAWaitingTaskCancelsItHereAndItNeverRuns)
{
    for (const bool withCode : {false, true}) {
        SCOPED_TRACE(withCode ? "StopTaskWithCode" : "StopTask");
        CTaskPool pool(1);
        auto running = OccupyWorker(pool, L"running");
        ASSERT_TRUE(running);
        auto waiting = MakeTask(L"waiting");
        pool.AddTask(L"waiting", waiting);

        EXPECT_TRUE(withCode ? pool.StopTaskWithCode(L"waiting", 42) : pool.StopTask(L"waiting"));
        EXPECT_FALSE(pool.HasTask(L"waiting"));
        EXPECT_EQ(waiting->m_cancels.load(), 1);
        EXPECT_EQ(waiting->m_cancelThread.load(), GetCurrentThreadId());
        EXPECT_EQ(waiting->m_code.load(), withCode ? 42u : 0u);
        EXPECT_EQ(waiting->GetState(), TASK_STATE_STOPPED);
        EXPECT_FALSE(pool.StopTask(L"waiting"));
        EXPECT_FALSE(pool.StopTaskWithCode(L"absent", 1));

        running->Release();
        ASSERT_TRUE(WaitIdle(pool));
        pool.JoinAll();
        EXPECT_EQ(waiting->m_runs.load(), 0);
        EXPECT_EQ(running->m_runs.load(), 1);
    }
}

TEST(CTaskPool, StoppingARunningTaskCancelsItAndItLeavesWhenRunReturns)
{
    NotifyRecorder recorder;
    CTaskPool pool(1);
    pool.SetNotifyWnd(recorder.Wnd());
    auto task = MakeTask(L"t", nullptr, Hold::UntilReleaseOrCancel);
    pool.AddTask(L"t", task);
    ASSERT_TRUE(task->WaitStarted());
    EXPECT_TRUE(pool.StopTask(L"t"));
    EXPECT_EQ(task->m_cancels.load(), 1);
    EXPECT_TRUE(task->HasState(TASK_STATE_RUNNING | TASK_STATE_STOPPED));
    EXPECT_FALSE(task->HasState(TASK_STATE_STOP_REQ));
    ASSERT_TRUE(recorder.PumpUntil([&] { return recorder.Count(WM_TASK_ALL_DONE) > 0; }));
    EXPECT_TRUE(task->m_ended);
    EXPECT_FALSE(pool.HasTask(L"t"));
}

TEST(CTaskPool, StopAllRemovesWaitingTasksAndCancelsRunningOnes)
{
    for (const bool withCode : {false, true}) {
        SCOPED_TRACE(withCode ? "StopAllWithCode" : "StopAll");
        NotifyRecorder recorder;
        CTaskPool pool(2);
        pool.SetNotifyWnd(recorder.Wnd());
        std::vector<std::shared_ptr<ProbeTask>> running, waiting;
        // The running tasks ignore Cancel until released, so that no worker
        // comes free during the walk and takes a waiting task.
        for (int i = 0; i < 2; ++i) {
            running.push_back(MakeTask(L"r", nullptr, Hold::UntilRelease));
            pool.AddTask(L"r" + std::to_wstring(i), running.back());
        }
        for (auto& task : running)
            ASSERT_TRUE(task->WaitStarted());
        for (int i = 0; i < 3; ++i) {
            waiting.push_back(MakeTask(L"w"));
            pool.AddTask(L"w" + std::to_wstring(i), waiting.back());
        }

        EXPECT_TRUE(withCode ? pool.StopAllWithCode(false, 9) : pool.StopAll(false));
        for (auto& task : waiting) {
            EXPECT_EQ(task->m_cancels.load(), 1);
            EXPECT_EQ(task->m_runs.load(), 0);
        }
        for (auto& task : running) {
            EXPECT_GE(task->m_cancels.load(), 1); // met again after each restart of the walk
            EXPECT_EQ(task->m_code.load(), withCode ? 9u : 0u);
        }
        EXPECT_EQ(pool.GetTaskCount(), 2u);
        for (auto& task : running)
            task->Release();
        ASSERT_TRUE(recorder.PumpUntil([&] { return !pool.IsBusy() && pool.GetTaskCount() == 0; }));
        for (auto& task : running)
            EXPECT_EQ(task->m_runs.load(), 1);
        ASSERT_TRUE(recorder.PumpUntil([&] { return recorder.Count(WM_TASK_ALL_DONE) > 0; }));
    }
}

// A stop of many waiting tasks hands them back instead of cancelling them
// there and then: their answers can then come a few at a time.
TEST(CTaskPool, TakeWaitingTakesOnlyTheWaitingTasksOutUncancelledInTableOrder)
{
    NotifyRecorder recorder;
    CTaskPool pool(1);
    pool.SetNotifyWnd(recorder.Wnd());
    auto running = OccupyWorker(pool, L"r");
    ASSERT_NE(running, nullptr);
    std::vector<std::shared_ptr<ProbeTask>> waiting;
    for (const wchar_t* key : {L"c", L"a", L"b"}) {
        waiting.push_back(MakeTask(key));
        pool.AddTask(key, waiting.back());
    }
    ASSERT_TRUE(pool.PauseTask(L"b")); // paused before it ran: not running, so taken too

    const std::vector<std::shared_ptr<ITask>> taken = pool.TakeWaiting();
    ASSERT_EQ(taken.size(), 3u);
    for (std::size_t i = 0; i < taken.size(); ++i) {
        EXPECT_EQ(taken[i], waiting[i]) << i;
        EXPECT_EQ(taken[i]->GetState(), TASK_STATE_STOPPED) << i;
        EXPECT_EQ(waiting[i]->m_cancels.load(), 0) << i;
    }
    EXPECT_EQ(pool.GetKeys(), std::vector<std::wstring>{L"r"});
    EXPECT_EQ(running->m_cancels.load(), 0) << "a running task is left as it is";
    EXPECT_TRUE(pool.TakeWaiting().empty());

    // A task queued afterwards runs; the ones taken never do.
    auto later = MakeTask(L"later");
    pool.AddTask(L"later", later);
    running->Release();
    ASSERT_TRUE(recorder.PumpUntil([&] { return !pool.IsBusy() && pool.GetTaskCount() == 0; }));
    EXPECT_EQ(later->m_runs.load(), 1);
    for (const auto& task : waiting)
        EXPECT_EQ(task->m_runs.load(), 0);
}

TEST(CTaskPool, StopAllWithWaitJoinsEveryWorkerAndNamesIt)
{
    CTaskPool pool(3);
    std::vector<std::shared_ptr<ProbeTask>> tasks;
    for (int i = 0; i < 3; ++i) {
        const std::wstring key = std::to_wstring(i);
        tasks.push_back(MakeTask(L"t", nullptr, Hold::UntilReleaseOrCancel));
        // The stop waits until the cancelled task's worker has taken it out of
        // the table, so the walk goes on over a table that shrank under it: the
        // task after it moved into its place and must not be passed over.
        tasks.back()->m_onCancel = [&pool, key] {
            EXPECT_TRUE(testsupport::WaitFor([&] { return !pool.HasTask(key); }));
        };
        pool.AddTask(key, tasks.back());
    }
    for (auto& task : tasks)
        ASSERT_TRUE(task->WaitStarted());

    win::StartDebugCapture();
    // Joining begins only after every task was stopped; a task the stop
    // missed is released then, so that it fails the check below instead of
    // holding the join for the whole wait bound.
    std::thread releaser([&] {
        testsupport::WaitFor([] { return win::PeekDebugCapture().find(L"线程取消") != std::wstring::npos; });
        for (auto& task : tasks)
            task->Release();
    });
    EXPECT_TRUE(pool.StopAll(true));
    releaser.join();
    const std::wstring joined = win::StopDebugCapture();
    EXPECT_FALSE(pool.IsBusy());
    EXPECT_EQ(pool.GetTaskCount(), 0u);
    for (auto& task : tasks) {
        EXPECT_EQ(task->m_cancels.load(), 1);
        EXPECT_EQ(task->m_cancelThread.load(), GetCurrentThreadId());
        EXPECT_TRUE(task->m_ended);
        const std::wstring line = L"线程取消： id " + std::to_wstring(task->m_runThread.load()) + L"\n";
        EXPECT_EQ(CountLines(joined, line), 1) << std::string(joined.begin(), joined.end());
    }
    EXPECT_EQ(CountLines(joined, L"线程取消"), 3);
}

TEST(CTaskPool, JoinAllOnItsOwnWorkerThrowsInsteadOfWaitingForItself)
{
    CTaskPool pool(1);
    std::promise<std::error_code> caught;
    struct SelfJoin : ITask {
        SelfJoin(CTaskPool& pool, std::promise<std::error_code>& out) : m_pool(pool), m_out(out) {}
        bool Run() override
        {
            try {
                m_pool.JoinAll();
                m_out.set_value({});
            } catch (const std::system_error& e) {
                m_out.set_value(e.code());
            }
            return true;
        }
        void Cancel() override {}
        CTaskPool& m_pool;
        std::promise<std::error_code>& m_out;
    };
    pool.AddTask(L"self", std::make_shared<SelfJoin>(pool, caught));
    auto result = caught.get_future();
    ASSERT_EQ(result.wait_for(kLimit), std::future_status::ready);
    EXPECT_EQ(result.get(), std::errc::resource_deadlock_would_occur);
    // The worker is still the pool's to join.
    win::StartDebugCapture();
    pool.StopAll(true);
    EXPECT_EQ(CountLines(win::StopDebugCapture(), L"线程取消"), 1);
}

TEST(CTaskPool, CancelMayCallBackIntoThePool)
{
    // A task reports its outcome from inside the stop, on the stopping thread,
    // and that report may queue more work.
    CTaskPool pool(1);
    auto stopped = MakeTask(L"stopped");
    auto followUp = MakeTask(L"follow-up");
    bool sawItselfGone = false;
    stopped->m_onCancel = [&] {
        sawItselfGone = !pool.HasTask(L"stopped");
        pool.AddTask(L"follow-up", followUp);
        pool.StopTask(L"absent");
    };
    auto blocker = OccupyWorker(pool, L"blocker");
    ASSERT_TRUE(blocker);
    pool.AddTask(L"stopped", stopped);
    EXPECT_TRUE(pool.StopTask(L"stopped"));
    EXPECT_TRUE(sawItselfGone);
    EXPECT_TRUE(pool.HasTask(L"follow-up"));
    blocker->Release();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return followUp->m_ended.load(); }));
    EXPECT_EQ(stopped->m_runs.load(), 0);
}

TEST(CTaskPool, BusyFollowsTheWorkersNotTheTable)
{
    CTaskPool pool(1);
    pool.SetMaxThreads(0); // stored as it is: nothing starts
    auto task = MakeTask(L"t", nullptr, Hold::UntilRelease);
    EXPECT_TRUE(pool.AddTask(L"t", task));
    EXPECT_FALSE(pool.IsBusy()); // a waiting task without a worker is not busy
    EXPECT_EQ(pool.GetTaskState(L"t"), static_cast<std::int32_t>(TASK_STATE_WAITING));
    EXPECT_EQ(pool.GetTaskState(L"absent"), -1);

    pool.SetMaxThreads(1);
    pool.TopUpWorkers();
    EXPECT_TRUE(pool.IsBusy()); // counted from the moment it is started
    ASSERT_TRUE(task->WaitStarted());
    EXPECT_EQ(pool.GetUnpausedCount(), 1);
    task->Release();
    ASSERT_TRUE(WaitIdle(pool));

    // Not busy, although the ended worker is still in the thread list.
    win::StartDebugCapture();
    pool.JoinAll();
    EXPECT_EQ(CountLines(win::StopDebugCapture(), L"线程取消"), 1);
    EXPECT_EQ(task->m_runs.load(), 1);
}

TEST(CTaskPool, LookupsFollowTheTableAsTasksLeaveItAndAnAbsentKeyFindsNothing)
{
    CTaskPool pool(1);
    pool.SetMaxThreads(0); // nothing starts: every task waits where it was put
    std::vector<std::shared_ptr<ProbeTask>> tasks;
    for (const wchar_t* key : {L"a", L"b", L"c", L"d"}) {
        tasks.push_back(MakeTask(key));
        ASSERT_TRUE(pool.AddTask(key, tasks.back()));
    }
    // b leaves from the middle: c and d move down one place.
    ASSERT_TRUE(pool.StopTask(L"b"));
    EXPECT_EQ(pool.GetKeys(), (std::vector<std::wstring>{L"a", L"c", L"d"}));
    EXPECT_EQ(pool.GetTaskState(L"c"), static_cast<std::int32_t>(TASK_STATE_WAITING));

    // The last task is found at its new place: pausing takes it out of the
    // queue, resuming puts it back.
    EXPECT_TRUE(pool.PauseTask(L"d"));
    EXPECT_EQ(pool.GetTaskState(L"d"), 0);
    EXPECT_TRUE(pool.ResumeTask(L"d"));
    EXPECT_EQ(pool.GetTaskState(L"d"), static_cast<std::int32_t>(TASK_STATE_WAITING));

    // A key that has left, or was never there, is past the end of the table.
    for (const wchar_t* absent : {L"b", L"never"}) {
        SCOPED_TRACE(absent[0] == L'b' ? "left" : "never there");
        EXPECT_FALSE(pool.HasTask(absent));
        EXPECT_EQ(pool.GetTaskState(absent), -1);
        EXPECT_FALSE(pool.StopTask(absent));
        EXPECT_FALSE(pool.PauseTask(absent));
        EXPECT_FALSE(pool.ResumeTask(absent));
    }

    // The walk over the table meets each remaining task once and ends at its end.
    EXPECT_TRUE(pool.StopAll(false));
    EXPECT_EQ(pool.GetTaskCount(), 0u);
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        EXPECT_EQ(tasks[i]->m_cancels.load(), 1) << i; // b by StopTask, the others by StopAll
        EXPECT_EQ(tasks[i]->m_runs.load(), 0) << i;
    }
}

TEST(CTaskPool, NeverMoreActiveWorkersThanMaxAndLoweringMaxLetsSurplusWorkersLeave)
{
    RunLog first;
    CTaskPool pool(4);
    std::vector<std::shared_ptr<ProbeTask>> held;
    for (int i = 0; i < 6; ++i) {
        held.push_back(MakeTask(L"h" + std::to_wstring(i), &first, Hold::UntilRelease));
        pool.AddTask(L"h" + std::to_wstring(i), held.back());
    }
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(held[static_cast<std::size_t>(i)]->WaitStarted());
    EXPECT_EQ(first.MostAtOnce(), 4);

    pool.SetMaxThreads(1);
    RunLog later;
    std::vector<std::shared_ptr<ProbeTask>> rest;
    for (int i = 0; i < 6; ++i) {
        rest.push_back(MakeTask(L"r" + std::to_wstring(i), &later));
        pool.AddTask(L"r" + std::to_wstring(i), rest.back());
    }
    for (auto& task : held)
        task->Release();
    ASSERT_TRUE(WaitIdle(pool));
    EXPECT_EQ(pool.GetTaskCount(), 0u);
    for (auto& task : held)
        EXPECT_EQ(task->m_runs.load(), 1);
    for (auto& task : rest)
        EXPECT_EQ(task->m_runs.load(), 1);
    // The two held tasks still waiting and all later ones ran on the one worker left.
    EXPECT_EQ(later.MostAtOnce(), 1);
}

TEST(CTaskPool, PausedTaskKeepsItsWorkerUntilResumed)
{
    NotifyRecorder recorder;
    CTaskPool pool(1);
    pool.SetNotifyWnd(recorder.Wnd());
    auto a = MakeTask(L"a", nullptr, Hold::UntilRelease);
    auto b = MakeTask(L"b");
    pool.AddTask(L"a", a);
    ASSERT_TRUE(a->WaitStarted());

    EXPECT_TRUE(pool.PauseTask(L"a"));
    EXPECT_TRUE(a->HasState(TASK_STATE_RUNNING | TASK_STATE_PAUSED));
    EXPECT_FALSE(a->HasState(TASK_STATE_PAUSE_REQ));
    EXPECT_TRUE(pool.IsBusy()); // alive, not active
    EXPECT_EQ(pool.GetUnpausedCount(), 0);

    // One fewer active worker: another task gets one.
    pool.AddTask(L"b", b);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return b->m_ended.load(); }));

    // Run ends, but the paused task's thread stops before it leaves the table.
    a->Release();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return a->m_ended.load(); }));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return recorder.Count(WM_TASK_ALL_DONE) > 0; }));
    EXPECT_TRUE(pool.HasTask(L"a"));
    EXPECT_TRUE(pool.IsBusy());
    EXPECT_EQ(recorder.Count(WM_TASK_ALL_EXIT), 0); // the paused worker is alive

    EXPECT_TRUE(pool.ResumeTask(L"a"));
    EXPECT_TRUE(a->HasState(TASK_STATE_RESUMED));
    EXPECT_FALSE(a->HasState(TASK_STATE_PAUSED | TASK_STATE_RESUME_REQ));
    ASSERT_TRUE(WaitIdle(pool));
    EXPECT_FALSE(pool.HasTask(L"a"));
    ASSERT_TRUE(recorder.PumpUntil([&] { return recorder.Count(WM_TASK_ALL_EXIT) > 0; }));
    EXPECT_EQ(a->m_runs.load(), 1);
    EXPECT_FALSE(pool.PauseTask(L"a"));
    EXPECT_FALSE(pool.ResumeTask(L"a"));
}

TEST(CTaskPool, StoppingAPausedTaskResumesItOnceEvenWithAResumePending)
{
    // Paused, then a resume that must wait for a free worker, then a stop:
    // the task is counted active again once, not twice.
    CTaskPool pool(1);
    auto a = OccupyWorker(pool, L"a");
    ASSERT_TRUE(a);
    ASSERT_TRUE(pool.PauseTask(L"a"));
    auto b = OccupyWorker(pool, L"b");
    ASSERT_TRUE(b);

    ASSERT_TRUE(pool.ResumeTask(L"a")); // max reached: left to a worker
    EXPECT_TRUE(a->HasState(TASK_STATE_PAUSED | TASK_STATE_RESUME_REQ));
    ASSERT_TRUE(pool.StopTask(L"a"));
    EXPECT_EQ(a->m_cancels.load(), 1);
    EXPECT_FALSE(a->HasState(TASK_STATE_RESUME_REQ));
    EXPECT_TRUE(a->HasState(TASK_STATE_STOPPED | TASK_STATE_RESUMED));

    // With room for more workers, b's worker makes further passes while a
    // is still in the table.
    pool.SetMaxThreads(3);
    b->Release();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return b->m_ended.load() && !pool.HasTask(L"b"); }));
    a->Release();
    ASSERT_TRUE(WaitIdle(pool)) << "a worker is still counted";
    EXPECT_EQ(pool.GetUnpausedCount(), 0);
}

TEST(CTaskPool, PauseAllMarksAndResumeQueuesAgainWithoutStartingAWorker)
{
    CTaskPool pool(1);
    auto running = OccupyWorker(pool, L"running");
    ASSERT_TRUE(running);
    auto waiting = MakeTask(L"waiting");
    pool.AddTask(L"waiting", waiting);

    EXPECT_TRUE(pool.PauseAll());
    EXPECT_TRUE(running->HasState(TASK_STATE_PAUSE_REQ)); // marked only: no thread suspended
    EXPECT_FALSE(running->HasState(TASK_STATE_PAUSED));
    EXPECT_FALSE(waiting->HasState(TASK_STATE_WAITING)); // out of the queue, still in the table
    running->Release();
    ASSERT_TRUE(WaitIdle(pool));
    EXPECT_FALSE(pool.HasTask(L"running"));
    EXPECT_TRUE(pool.HasTask(L"waiting"));
    EXPECT_EQ(waiting->m_runs.load(), 0);

    EXPECT_TRUE(pool.ResumeTask(L"waiting"));
    EXPECT_TRUE(waiting->HasState(TASK_STATE_WAITING));
    EXPECT_FALSE(pool.IsBusy()); // queued again, no worker started
    pool.TopUpWorkers();
    ASSERT_TRUE(WaitIdle(pool));
    EXPECT_EQ(waiting->m_runs.load(), 1);

    // ResumeAll starts the workers it needs.
    auto later = MakeTask(L"later");
    pool.SetMaxThreads(0);
    pool.AddTask(L"later", later);
    pool.PauseAll();
    pool.SetMaxThreads(1);
    EXPECT_TRUE(pool.ResumeAll());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return later->m_ended.load(); }));
}

// A walk over every task (pause all, resume all) meets each task that is
// still in the table, also when one before it leaves during the walk: a walk
// by index once passed over the task after the one that left.
TEST(CTaskPool, PauseAllMeetsEveryTaskWhenOneLeavesDuringTheWalk)
{
    CTaskPool pool(1);
    pool.SetMaxThreads(0); // nothing runs: every task stays queued
    std::vector<std::shared_ptr<ProbeTask>> tasks;
    for (const wchar_t* key : {L"first", L"second", L"third", L"fourth"}) {
        tasks.push_back(MakeTask(key));
        pool.AddTask(key, tasks.back());
    }
    const std::shared_ptr<ProbeTask>& first = tasks[0];
    // The walk stops at the second task's lock, held here, having unqueued
    // the first; the first leaves the table meanwhile.
    tasks[1]->Lock();
    auto walk = std::async(std::launch::async, [&] { return pool.PauseAll(); });
    const bool reached = testsupport::WaitFor([&] { return !first->HasState(TASK_STATE_WAITING); });
    if (reached)
        pool.StopTask(L"first");
    tasks[1]->Unlock();
    ASSERT_TRUE(reached) << "the walk never reached the first task";
    ASSERT_EQ(walk.wait_for(testsupport::kWaitBound), std::future_status::ready);
    EXPECT_FALSE(pool.HasTask(L"first"));
    for (std::size_t i = 1; i < tasks.size(); ++i)
        EXPECT_FALSE(tasks[i]->HasState(TASK_STATE_WAITING)) << "task " << i << " was passed over";
}

TEST(CTaskPool, ATaskOwnedOnlyByThePoolLivesUntilItsWorkerIsDoneWithIt)
{
    struct Owned : ITask {
        Owned(std::atomic<bool>& inRun, std::atomic<bool>& destroyedInRun, std::atomic<bool>& destroyed,
              std::promise<void>& go)
            : m_inRun(inRun), m_destroyedInRun(destroyedInRun), m_destroyed(destroyed), m_go(go.get_future())
        {
        }
        ~Owned() override
        {
            m_destroyedInRun = m_inRun.load();
            m_destroyed = true;
        }
        bool Run() override
        {
            m_inRun = true;
            m_go.wait_for(kLimit);
            m_inRun = false;
            return true;
        }
        void Cancel() override {}
        std::atomic<bool>& m_inRun;
        std::atomic<bool>& m_destroyedInRun;
        std::atomic<bool>& m_destroyed;
        std::future<void> m_go;
    };
    std::atomic<bool> inRun{false}, destroyedInRun{false}, destroyed{false};
    std::promise<void> go;
    CTaskPool pool(1);
    pool.AddTask(L"owned", std::make_shared<Owned>(inRun, destroyedInRun, destroyed, go));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return inRun.load(); }));
    EXPECT_TRUE(pool.StopTask(L"owned")); // stays in the table while it runs
    EXPECT_FALSE(destroyed);
    go.set_value();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return destroyed.load(); }));
    EXPECT_FALSE(destroyedInRun);
    EXPECT_FALSE(pool.HasTask(L"owned"));
}
