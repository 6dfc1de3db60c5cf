#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "task_test_support.h"

using namespace tasktest;

namespace {

// One clock for task ends and notifications, to tell which came first.
std::atomic<long> g_clock{0};

struct Tally {
    std::atomic<int> running{0};
    std::atomic<int> overMax{0};
    std::atomic<int> runOutsideTable{0};
    int max = 1;
};

class StressTask : public ITask {
public:
    StressTask(CTaskPool& pool, std::wstring key, Tally& tally, int work)
        : m_pool(pool), m_key(std::move(key)), m_tally(tally), m_work(work)
    {
    }

    bool Run() override
    {
        ++m_runs;
        if (++m_tally.running > m_tally.max)
            ++m_tally.overMax;
        // A running task keeps its key until its Run returns.
        if (!m_pool.HasTask(m_key))
            ++m_tally.runOutsideTable;
        for (int i = 0; i < m_work && !m_cancelled.load(); ++i)
            std::this_thread::yield();
        --m_tally.running;
        m_endedAt = ++g_clock;
        return true;
    }
    void Cancel() override
    {
        // The pool marks a task running before Run; one that never got there
        // ends with this call.
        if (!HasState(TASK_STATE_RUNNING) && m_cancels.load() == 0)
            m_endedAt = ++g_clock;
        ++m_cancels;
        m_cancelled = true;
    }

    // Ran to its end, or cancelled before it ran.
    bool Finished() const { return m_endedAt.load() != 0; }

    CTaskPool& m_pool;
    const std::wstring m_key;
    Tally& m_tally;
    const int m_work;
    std::atomic<int> m_runs{0};
    std::atomic<int> m_cancels{0};
    std::atomic<bool> m_cancelled{false};
    std::atomic<long> m_endedAt{0};
};

// The pool's notifications for one pool, checked as they are handled.
struct DoneWatch {
    std::vector<std::shared_ptr<StressTask>>* tasks = nullptr;
    CTaskPool* pool = nullptr;
    long lastDoneAt = 0;
    int unfinishedAtIdleDone = 0;

    void OnDone()
    {
        lastDoneAt = ++g_clock;
        // The pool says it is done and no worker is alive: nothing may still
        // wait or run. (A done message that finds workers busy again is
        // ignored, as the program's own handler does.)
        if (pool->IsBusy())
            return;
        for (const auto& task : *tasks)
            unfinishedAtIdleDone += task->Finished() ? 0 : 1;
        if (pool->GetTaskCount() != 0)
            ++unfinishedAtIdleDone;
    }
};

} // namespace

TEST(CTaskPoolStress, EveryTaskRunsOrIsCancelledOnceAndDoneComesLast)
{
    static unsigned run = 0; // differs per --gtest_repeat round
    const unsigned seed = 20261213u + run++;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

    NotifyRecorder recorder;
    int total = 0;
    for (int max = 1; max <= 8; ++max) {
        SCOPED_TRACE("max " + std::to_string(max));
        Tally tally;
        tally.max = max;
        std::vector<std::shared_ptr<StressTask>> tasks;
        {
            CTaskPool pool(max);
            pool.SetNotifyWnd(recorder.Wnd());
            DoneWatch watch{&tasks, &pool};
            recorder.m_onNotify = [&](UINT message) {
                if (message == WM_TASK_ALL_DONE)
                    watch.OnDone();
            };

            for (int burst = 0; burst < 16; ++burst) {
                const int count = pick(1, 64);
                for (int i = 0; i < count; ++i) {
                    const std::wstring key = std::to_wstring(max) + L"/" + std::to_wstring(tasks.size());
                    tasks.push_back(std::make_shared<StressTask>(pool, key, tally, pick(0, 3) == 0 ? 50 : 0));
                    ASSERT_TRUE(pool.AddTask(key, tasks.back()));
                }
                switch (pick(0, 7)) {
                case 0: // stop a few of this burst, running or waiting
                    for (int i = 0; i < 3; ++i)
                        pool.StopTask(tasks[tasks.size() - 1 - static_cast<std::size_t>(pick(0, count - 1))]->m_key);
                    break;
                case 1:
                    pool.StopAll(false);
                    break;
                case 2:
                    pool.StopAll(true);
                    break;
                case 3:
                case 4: // let the workers drain and leave before the next burst
                    recorder.PumpUntil([&] { return !pool.IsBusy(); });
                    break;
                default: // the next burst at once, while workers are leaving
                    recorder.Pump();
                    break;
                }
            }

            ASSERT_TRUE(recorder.PumpUntil([&] {
                if (pool.IsBusy())
                    return false;
                long lastEnd = 0;
                for (const auto& task : tasks) {
                    if (!task->Finished())
                        return false;
                    lastEnd = std::max(lastEnd, task->m_endedAt.load());
                }
                return watch.lastDoneAt > lastEnd;
            })) << "tasks left waiting, or no done message after the last task ended";
            EXPECT_EQ(pool.GetTaskCount(), 0u);
            EXPECT_EQ(watch.unfinishedAtIdleDone, 0);
            recorder.m_onNotify = nullptr;
        }

        EXPECT_EQ(tally.overMax.load(), 0);
        EXPECT_EQ(tally.runOutsideTable.load(), 0);
        int ran = 0, cancelledBeforeRun = 0;
        for (const auto& task : tasks) {
            EXPECT_LE(task->m_runs.load(), 1);
            if (task->m_runs.load() == 1) {
                ++ran;
            } else {
                EXPECT_EQ(task->m_cancels.load(), 1); // a waiting task is stopped once
                ++cancelledBeforeRun;
            }
        }
        EXPECT_EQ(ran + cancelledBeforeRun, static_cast<int>(tasks.size()));
        total += static_cast<int>(tasks.size());
    }
    EXPECT_GT(total, 1000);
}

TEST(CTaskPoolStress, TasksAddedInQuickSuccessionAllRunBeforeTheIdleDone)
{
    // Workers started one right after another must not all leave while tasks
    // wait: each round adds a few tasks at once and waits for the done
    // message that finds the pool idle.
    NotifyRecorder recorder;
    for (int max = 1; max <= 2; ++max) {
        SCOPED_TRACE("max " + std::to_string(max));
        CTaskPool pool(max);
        pool.SetNotifyWnd(recorder.Wnd());
        bool idleDone = false;
        recorder.m_onNotify = [&](UINT message) {
            idleDone = idleDone || (message == WM_TASK_ALL_DONE && !pool.IsBusy());
        };
        for (int round = 0; round < 100; ++round) {
            idleDone = false;
            std::vector<std::shared_ptr<ProbeTask>> tasks;
            for (int i = 0; i < 4; ++i) {
                tasks.push_back(MakeTask(L"t"));
                pool.AddTask(std::to_wstring(round) + L"/" + std::to_wstring(i), tasks.back());
            }
            ASSERT_TRUE(recorder.PumpUntil([&] { return idleDone; })) << "round " << round;
            EXPECT_EQ(pool.GetTaskCount(), 0u) << "round " << round;
            for (const auto& task : tasks)
                ASSERT_EQ(task->m_runs.load(), 1) << "round " << round;
        }
        recorder.m_onNotify = nullptr;
    }
}

TEST(CTaskPoolStress, ATaskAddedWhileTheLastWorkerLeavesIsStillRun)
{
    // The worker has found nothing more to do and is on its way out when the
    // next task comes: the adder sees it still counted and starts no worker,
    // so the leaving worker must take the task up. The window is narrow, so
    // this tries many times within a small time budget.
    std::mt19937 random(7);
    CTaskPool pool(1);
    const auto budget = std::chrono::steady_clock::now() + 1500ms;
    for (int round = 0; round < 1000 && std::chrono::steady_clock::now() < budget; ++round) {
        auto first = MakeTask(L"first");
        auto second = MakeTask(L"second");
        pool.AddTask(L"first" + std::to_wstring(round), first);
        ASSERT_TRUE(testsupport::SpinUntil([&] { return first->m_ended.load(); })) << "round " << round;
        for (int spin = std::uniform_int_distribution<int>(0, 400)(random); spin > 0; --spin)
            std::atomic_signal_fence(std::memory_order_seq_cst);
        pool.AddTask(L"second" + std::to_wstring(round), second);
        // From here on a worker is counted until `second` has run.
        bool stranded = false;
        testsupport::SpinUntil([&] {
            stranded = !pool.IsBusy() && second->m_runs.load() == 0;
            return stranded || second->m_runs.load() > 0;
        });
        ASSERT_FALSE(stranded) << "stranded in round " << round;
        ASSERT_EQ(second->m_runs.load(), 1) << "round " << round;
    }
}
