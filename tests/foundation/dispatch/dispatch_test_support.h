#pragma once
// A stand-in for the main window's side of UI-thread dispatch, and a log of
// which records ran where, for the dispatch tests.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "dispatch/main_thread_dispatcher.h"
#include "dispatch/mgr_main_thread_task.h"
#include "test_window.h"

namespace dispatchtest {

using namespace std::chrono_literals;

// Never wait longer than this for anything: a failing test must not hang.
inline constexpr auto kLimit = testsupport::kWaitBound;

// Runs `work` on a new thread. Unlike std::async, the returned future does not
// wait for the thread when dropped, so a test whose worker deadlocks fails at
// its bounded wait instead of hanging.
template <typename Work>
auto Detached(Work work) -> std::future<std::invoke_result_t<Work>>
{
    std::packaged_task<std::invoke_result_t<Work>()> task(std::move(work));
    auto result = task.get_future();
    std::thread(std::move(task)).detach();
    return result;
}

// Makes itself the target and flushes on WM_INITDIALOG, and hands
// WM_MAIN_THREAD_TASK to the dispatcher, as the window base does.
class MainWindowStandIn {
public:
    MainWindowStandIn() : m_wnd(wintest::MakeWindow(&m_handler)) {}
    ~MainWindowStandIn()
    {
        if (IsWindow(m_wnd))
            DestroyWindow(m_wnd);
    }
    HWND Wnd() const { return m_wnd; }
    void InitDialog() { SendMessageW(m_wnd, WM_INITDIALOG, 0, 0); }

private:
    wintest::Handler m_handler = [](HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        CMainThreadDispatcher& dispatcher = CMainThreadDispatcher::GetInstance();
        if (message == WM_INITDIALOG) {
            dispatcher.SetTargetWnd(wnd);
            dispatcher.Flush();
            return TRUE;
        }
        if (message == WM_MAIN_THREAD_TASK) {
            dispatcher.OnMessage(wnd, message, wParam, lParam);
            return 0;
        }
        return DefWindowProcW(wnd, message, wParam, lParam);
    };
    HWND m_wnd;
};

struct RunRecord {
    WPARAM tag;
    DWORD thread;
};

// Records each run's tag (the record's wParam) and thread.
class RunLog {
public:
    MainThreadFunction Recorder()
    {
        return [this](UINT&, WPARAM& wParam, LPARAM&) -> LRESULT {
            Add(wParam);
            return 0;
        };
    }
    void Add(WPARAM tag)
    {
        std::lock_guard guard(m_lock);
        m_runs.push_back({tag, GetCurrentThreadId()});
    }
    std::vector<RunRecord> Runs()
    {
        std::lock_guard guard(m_lock);
        return m_runs;
    }
    std::vector<WPARAM> Tags()
    {
        std::vector<WPARAM> tags;
        for (const RunRecord& run : Runs())
            tags.push_back(run.tag);
        return tags;
    }
    std::size_t Count() { return Runs().size(); }

private:
    std::mutex m_lock;
    std::vector<RunRecord> m_runs;
};

// Every test starts without a target window and on the real clock; the
// dispatcher is process-wide, so repeated runs would otherwise see the last
// test's window.
class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override { CMainThreadDispatcher::GetInstance().SetTargetWnd(nullptr); }
    void TearDown() override
    {
        CMainThreadDispatcher::GetInstance().SetTargetWnd(nullptr);
        win::UseManualClock(false);
    }
    // Serves everything queued on the UI thread, so that anything wrongly queued shows.
    static void ServeQueued() { win::PumpPendingMessages(); }
};

} // namespace dispatchtest
