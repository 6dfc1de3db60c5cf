#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <set>
#include <thread>

#include "dispatch_test_support.h"

using namespace dispatchtest;
using testsupport::PumpUntil;
using testsupport::WaitFor;
using wintest::Ready;

namespace {

constexpr UINT WM_WORK = WM_USER + 77;

class RecordingCallback : public IMainThreadCallback {
public:
    explicit RecordingCallback(RunLog& log) : m_log(log) {}
    LRESULT OnMainThreadTask(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        seen = {message, wParam, lParam};
        m_log.Add(wParam);
        return 0;
    }
    std::tuple<UINT, WPARAM, LPARAM> seen{};

private:
    RunLog& m_log;
};

} // namespace

TEST_F(DispatchTest, AsyncRecordsPostedBeforeTheWindowRunOnceOnTheUiThreadAfterInitDialog)
{
    RunLog log;
    CMgrMainThreadTask first;
    CMgrMainThreadTask second;
    auto callback = std::make_shared<RecordingCallback>(log);
    std::thread worker([&] {
        first.Post(log.Recorder(), WM_WORK, 1, 0, false);
        second.Post(log.Recorder(), WM_WORK, 2, 0, false);
        first.Post(callback, WM_WORK, 3, -5, false);
    });
    worker.join();
    ServeQueued();
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(first.GetPendingCount(), 2u);

    MainWindowStandIn window;
    window.InitDialog();
    ASSERT_TRUE(PumpUntil([&] { return log.Count() == 3; }));
    ServeQueued();
    // Owner by owner in id order, each owner's records in id order.
    EXPECT_EQ(log.Tags(), (std::vector<WPARAM>{1, 3, 2}));
    for (const RunRecord& run : log.Runs())
        EXPECT_EQ(run.thread, GetCurrentThreadId());
    EXPECT_EQ(callback->seen, std::make_tuple(WM_WORK, WPARAM{3}, LPARAM{-5}));
    EXPECT_EQ(first.GetPendingCount() + second.GetPendingCount(), 0u);
}

TEST_F(DispatchTest, SyncPostOnTheUiThreadWithoutAWindowRunsAtOnce)
{
    CMgrMainThreadTask owner;
    DWORD ranOn = 0;
    const std::uint32_t id = owner.Post(
        [&](UINT& message, WPARAM& wParam, LPARAM& lParam) -> LRESULT {
            ranOn = GetCurrentThreadId();
            // Copies: changing them changes nothing for the record.
            message = 0;
            wParam = 0;
            lParam = 0;
            return 9;
        },
        WM_WORK, 1, 2, true);
    EXPECT_EQ(ranOn, GetCurrentThreadId());
    EXPECT_FALSE(owner.IsPending(id));
    EXPECT_EQ(owner.GetPendingCount(), 0u);

    // Records with nothing to call are finished all the same.
    const std::uint32_t noCallback = owner.Post(std::shared_ptr<IMainThreadCallback>(), WM_WORK, 0, 0, true);
    const std::uint32_t noFunction = owner.Post(MainThreadFunction(), WM_WORK, 0, 0, true);
    EXPECT_FALSE(owner.IsPending(noCallback));
    EXPECT_FALSE(owner.IsPending(noFunction));
}

TEST(DispatchRunItem, CallsWhatTheRecordHoldsWithCopiesOfItsParameters)
{
    RunLog log;
    auto callback = std::make_shared<RecordingCallback>(log);
    CMainThreadTaskItem item;
    item.message = WM_WORK;
    item.wParam = 4;
    item.lParam = 5;
    item.kind = MAIN_TASK_KIND_FUNCTION;
    item.function = [](UINT& message, WPARAM& wParam, LPARAM& lParam) -> LRESULT {
        const LRESULT sum = static_cast<LRESULT>(message + wParam) + lParam;
        wParam = 0;
        return sum;
    };
    EXPECT_EQ(CMainThreadDispatcher::RunItem(item), static_cast<LRESULT>(WM_WORK + 9));
    EXPECT_EQ(item.wParam, 4u);
    item.kind = MAIN_TASK_KIND_CALLBACK; // holds no callback
    EXPECT_EQ(CMainThreadDispatcher::RunItem(item), 0);
    item.callback = callback;
    CMainThreadDispatcher::RunItem(item);
    EXPECT_EQ(callback->seen, std::make_tuple(WM_WORK, WPARAM{4}, LPARAM{5}));
}

// The owner is made on the worker, which is the first thread to touch the
// dispatcher when this test runs in a process of its own (as ctest runs it):
// the worker must still not count as the UI thread. Hence no fixture here.
TEST(DispatchFirstUse, SyncPostFromAWorkerWaitsForTheTargetWindowAndRunsOnTheUiThread)
{
    RunLog log;
    // Shared, so that the test may watch its record while the worker waits.
    std::promise<std::shared_ptr<CMgrMainThreadTask>> ownerMade;
    auto posted = Detached([&] {
        auto owner = std::make_shared<CMgrMainThreadTask>();
        ownerMade.set_value(owner);
        const std::uint32_t id = owner->Post(log.Recorder(), WM_WORK, 7, 0, true);
        // Returned only once it has run.
        return std::make_pair(log.Count(), owner->IsPending(id));
    });
    const std::shared_ptr<CMgrMainThreadTask> owner = ownerMade.get_future().get();
    EXPECT_NE(owner->GetId(), 0u);
    // The record is in its owner's book: the post is under way, before any
    // window exists (a post that gave up would return it not run).
    ASSERT_TRUE(WaitFor([&] { return owner->GetPendingCount() == 1; }));
    EXPECT_EQ(log.Count(), 0u);

    MainWindowStandIn window;
    window.InitDialog();
    ASSERT_TRUE(PumpUntil([&] { return Ready(posted); }));
    EXPECT_EQ(posted.get(), std::make_pair(std::size_t{1}, false));
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Runs()[0].thread, GetCurrentThreadId());
    CMainThreadDispatcher::GetInstance().SetTargetWnd(nullptr);
}

TEST_F(DispatchTest, SyncPostFromAWorkerBlocksUntilTheUiThreadHasRunIt)
{
    MainWindowStandIn window;
    window.InitDialog();
    CMgrMainThreadTask owner;
    std::atomic<std::uint32_t> pendingSeenByRecord{99};
    auto posted = Detached([&] {
        return owner.Post(
            [&](UINT&, WPARAM&, LPARAM&) -> LRESULT {
                // The poster holds no lock of the owner while it waits.
                pendingSeenByRecord = owner.GetPendingCount();
                return 0;
            },
            WM_WORK, 0, 0, true);
    });
    // Under way: and it cannot end before this thread serves its send.
    ASSERT_TRUE(WaitFor([&] { return owner.GetPendingCount() == 1; }));
    EXPECT_FALSE(Ready(posted));
    ASSERT_TRUE(PumpUntil([&] { return Ready(posted); }));
    EXPECT_FALSE(owner.IsPending(posted.get()));
    EXPECT_EQ(pendingSeenByRecord.load(), 0u);
}

TEST_F(DispatchTest, DestroyingAnOwnerRunsItsPendingRecordsInIdOrderOnTheDestroyingThread)
{
    RunLog log;
    auto owner = std::make_unique<CMgrMainThreadTask>();
    CMgrMainThreadTask* raw = owner.get();
    // The first record uses its owner and posts through it while the owner is
    // being destroyed: neither may deadlock, and the new record runs too.
    owner->Post(
        [&](UINT&, WPARAM& wParam, LPARAM&) -> LRESULT {
            log.Add(wParam);
            raw->GetPendingCount();
            raw->Post(log.Recorder(), WM_WORK, 4, 0, false);
            return 0;
        },
        WM_WORK, 1, 0, false);
    owner->Post(log.Recorder(), WM_WORK, 2, 0, false);
    owner->Post(log.Recorder(), WM_WORK, 3, 0, false);

    auto destroyed = Detached([&] {
        owner.reset();
        return GetCurrentThreadId();
    });
    ASSERT_TRUE(Ready(destroyed, kLimit)) << "the owner's destructor deadlocked";
    const DWORD destroyingThread = destroyed.get();
    EXPECT_EQ(log.Tags(), (std::vector<WPARAM>{1, 2, 3, 4}));
    for (const RunRecord& run : log.Runs())
        EXPECT_EQ(run.thread, destroyingThread);

    // Its records no longer wait for a window.
    MainWindowStandIn window;
    window.InitDialog();
    ServeQueued();
    EXPECT_EQ(log.Count(), 4u);
}

TEST_F(DispatchTest, OnlyTheTargetWindowRunsRecords)
{
    RunLog log;
    MainWindowStandIn target;
    MainWindowStandIn other;
    target.InitDialog();
    CMgrMainThreadTask owner;
    const std::uint32_t id = owner.Post(log.Recorder(), WM_WORK, 1, 0, false);

    SendMessageW(other.Wnd(), WM_MAIN_THREAD_TASK, owner.GetId(), static_cast<LPARAM>(id));
    CMainThreadDispatcher::GetInstance().OnMessage(other.Wnd(), WM_MAIN_THREAD_TASK, owner.GetId(),
                                                   static_cast<LPARAM>(id));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_TRUE(owner.IsPending(id));

    ASSERT_TRUE(PumpUntil([&] { return log.Count() == 1; }));
    // The message to the target arrived once; sending it again runs nothing.
    SendMessageW(target.Wnd(), WM_MAIN_THREAD_TASK, owner.GetId(), static_cast<LPARAM>(id));
    ServeQueued();
    EXPECT_EQ(log.Count(), 1u);
}

// The message carries ids: when it arrives after its record was finished, or
// after its owner ran it on the way out, it finds nothing to run.
TEST_F(DispatchTest, AMessageArrivingAfterItsRecordHasGoneRunsNothing)
{
    struct Case {
        const char* name;
        bool destroyOwner; // else the record is finished without running
        std::size_t runs;
    };
    for (const Case& c : {Case{"finished", false, 0}, Case{"owner destroyed", true, 1}}) {
        RunLog log;
        MainWindowStandIn window;
        window.InitDialog();
        auto owner = std::make_unique<CMgrMainThreadTask>();
        const std::uint32_t id = owner->Post(log.Recorder(), WM_WORK, 1, 0, false);
        if (c.destroyOwner)
            owner.reset();
        else
            owner->Finish(id);
        // A new owner and record must not be mistaken for the gone ones.
        CMgrMainThreadTask next;
        const std::uint32_t nextId = next.Post(log.Recorder(), WM_WORK, 2, 0, false);
        ASSERT_TRUE(PumpUntil([&] { return !next.IsPending(nextId); })) << c.name;
        ServeQueued();
        std::vector<WPARAM> expected(c.runs, 1);
        expected.push_back(2);
        EXPECT_EQ(log.Tags(), expected) << c.name;
    }
}

TEST_F(DispatchTest, AnOwnerDestroyedWhileTheUiThreadRunsItsRecordLeavesThatRecordIntact)
{
    MainWindowStandIn window;
    window.InitDialog();
    auto owner = std::make_unique<CMgrMainThreadTask>();
    auto probe = std::make_shared<int>(0);
    std::atomic<int> runs{0};
    bool destroyedMeanwhile = false;
    owner->Post(
        [&, probe](UINT&, WPARAM&, LPARAM&) -> LRESULT {
            ++runs;
            auto destroyed = Detached([&] {
                owner.reset();
                return true;
            });
            destroyedMeanwhile = Ready(destroyed, kLimit);
            // The record (and this function with what it captured) is still alive.
            *probe = 42;
            return 0;
        },
        WM_WORK, 0, 0, false);
    ASSERT_TRUE(PumpUntil([&] { return runs.load() == 1 && *probe == 42; }));
    ServeQueued();
    EXPECT_TRUE(destroyedMeanwhile);
    EXPECT_EQ(runs.load(), 1);
    // Once finished, nothing keeps the record.
    EXPECT_EQ(probe.use_count(), 1);
}

TEST_F(DispatchTest, IdsOfOwnersAndRecordsNeverRepeat)
{
    constexpr int kThreads = 4;
    constexpr int kRecords = 200;
    std::mutex lock;
    std::vector<std::uint32_t> ids;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            CMgrMainThreadTask owner;
            std::vector<std::uint32_t> mine{owner.GetId()};
            for (int i = 0; i < kRecords; ++i)
                mine.push_back(owner.Post(MainThreadFunction(), WM_WORK, 0, 0, false));
            std::lock_guard guard(lock);
            ids.insert(ids.end(), mine.begin(), mine.end());
        });
    }
    for (auto& thread : threads)
        thread.join();
    const std::set<std::uint32_t> unique(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), ids.size());
    EXPECT_EQ(unique.count(0), 0u);
}

// Once the target window has been destroyed it is no target: a sync post must
// not report having run when nothing ran it.
TEST_F(DispatchTest, ATargetWhoseWindowIsGoneIsNoTarget)
{
    RunLog log;
    CMgrMainThreadTask owner;
    auto window = std::make_unique<MainWindowStandIn>();
    window->InitDialog();
    window.reset();
    EXPECT_EQ(CMainThreadDispatcher::GetInstance().GetTargetWnd(), nullptr);

    // From a worker: returns at once and the record stays pending.
    auto posted = Detached([&] { return owner.Post(log.Recorder(), WM_WORK, 1, 0, true); });
    ASSERT_TRUE(Ready(posted, kLimit));
    const std::uint32_t fromWorker = posted.get();
    EXPECT_TRUE(owner.IsPending(fromWorker));
    EXPECT_EQ(log.Count(), 0u);

    // On the UI thread: runs at once, as with no window at all.
    owner.Post(log.Recorder(), WM_WORK, 2, 0, true);
    EXPECT_EQ(log.Tags(), (std::vector<WPARAM>{2}));

    // Not sync: waits for the next window.
    owner.Post(log.Recorder(), WM_WORK, 3, 0, false);
    MainWindowStandIn next;
    next.InitDialog();
    ASSERT_TRUE(PumpUntil([&] { return log.Count() == 2; }));
    EXPECT_EQ(log.Tags(), (std::vector<WPARAM>{2, 3}));
    EXPECT_TRUE(owner.IsPending(fromWorker));
}

TEST_F(DispatchTest, ASyncPostFromAWorkerGivesUpWhenNoWindowComes)
{
    win::UseManualClock(true);
    RunLog log;
    auto owner = std::make_unique<CMgrMainThreadTask>();
    const std::uint64_t reads = win::ManualClockReads();
    auto posted = Detached([&] { return owner->Post(log.Recorder(), WM_WORK, 1, 0, true); });
    // Under way, its deadline taken from the clock and checked once: moved
    // any sooner, the clock would only move the deadline with it. The test
    // clock stands still, so it cannot have given up yet.
    ASSERT_TRUE(WaitFor([&] { return owner->GetPendingCount() == 1 && win::ManualClockReads() >= reads + 2; }));
    EXPECT_FALSE(Ready(posted));
    win::AdvanceTestClock(MAIN_TASK_SYNC_WAIT_MS);
    ASSERT_TRUE(Ready(posted, kLimit));
    const std::uint32_t id = posted.get();
    EXPECT_TRUE(owner->IsPending(id));
    EXPECT_EQ(log.Count(), 0u);
    // Nothing is lost: its owner runs it on the way out.
    owner.reset();
    EXPECT_EQ(log.Tags(), (std::vector<WPARAM>{1}));
}

TEST_F(DispatchTest, ASyncPostFromAWorkerStopsWaitingWhenItsOwnerRanIt)
{
    RunLog log;
    auto owner = std::make_unique<CMgrMainThreadTask>();
    std::promise<void> started;
    auto posted = Detached([&] {
        started.set_value();
        owner->Post(log.Recorder(), WM_WORK, 1, 0, true);
    });
    started.get_future().wait();
    ASSERT_TRUE(PumpUntil([&] { return owner->GetPendingCount() == 1; }));
    owner.reset();
    EXPECT_TRUE(Ready(posted, kLimit));
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(DispatchTest, ASyncPostGivesUpOnATargetThatDoesNotTakeRecords)
{
    wintest::Handler plain;
    HWND deaf = wintest::MakeWindow(&plain);
    CMainThreadDispatcher::GetInstance().SetTargetWnd(deaf);
    CMgrMainThreadTask owner;
    auto posted = Detached([&] { return owner.Post(MainThreadFunction(), WM_WORK, 0, 0, true); });
    ASSERT_TRUE(PumpUntil([&] { return Ready(posted); }));
    EXPECT_TRUE(owner.IsPending(posted.get()));
    DestroyWindow(deaf);
}
