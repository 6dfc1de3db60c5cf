#pragma once
// A task that records what the pool does to it, and a window that records
// the pool's notifications, for the task pool tests.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "task/task_pool.h"
#include "test_window.h"

namespace tasktest {

using namespace std::chrono_literals;

// Never wait longer than this for anything: a failing test must not hang.
inline constexpr auto kLimit = testsupport::kWaitBound;

// Records the order in which tasks ran and how many ran at once.
class RunLog {
public:
    void Enter(const std::wstring& name)
    {
        {
            std::lock_guard guard(m_lock);
            m_order.push_back(name);
        }
        const int now = ++m_running;
        int most = m_mostAtOnce.load();
        while (now > most && !m_mostAtOnce.compare_exchange_weak(most, now)) {
        }
    }
    void Leave() { --m_running; }
    std::vector<std::wstring> Order()
    {
        std::lock_guard guard(m_lock);
        return m_order;
    }
    int MostAtOnce() const { return m_mostAtOnce.load(); }

private:
    std::mutex m_lock;
    std::vector<std::wstring> m_order;
    std::atomic<int> m_running{0};
    std::atomic<int> m_mostAtOnce{0};
};

enum class Hold {
    None,                 // Run returns at once
    UntilReleaseOrCancel, // Run waits for Release or Cancel
    UntilRelease,         // Run waits for Release, whatever Cancel says
};

class ProbeTask : public ITask {
public:
    ProbeTask(std::wstring name, RunLog* log, Hold hold) : m_name(std::move(name)), m_log(log), m_hold(hold) {}

    bool Run() override
    {
        m_runThread = GetCurrentThreadId();
        if (m_log != nullptr)
            m_log->Enter(m_name);
        ++m_runs;
        {
            std::unique_lock guard(m_lock);
            m_started = true;
            m_changed.notify_all();
            if (m_hold != Hold::None) {
                m_changed.wait_for(guard, kLimit, [this] {
                    return m_released || (m_hold == Hold::UntilReleaseOrCancel && m_cancels > 0);
                });
            }
        }
        if (m_log != nullptr)
            m_log->Leave();
        m_ended = true;
        return true;
    }
    void Cancel() override
    {
        m_cancelThread = GetCurrentThreadId();
        {
            std::lock_guard guard(m_lock);
            ++m_cancels;
            m_changed.notify_all();
        }
        if (m_onCancel)
            m_onCancel();
    }
    bool CancelWithCode(std::uint32_t code) override
    {
        m_code = code;
        Cancel();
        return true;
    }

    void Release()
    {
        std::lock_guard guard(m_lock);
        m_released = true;
        m_changed.notify_all();
    }
    bool WaitStarted()
    {
        std::unique_lock guard(m_lock);
        return m_changed.wait_for(guard, kLimit, [this] { return m_started; });
    }

    const std::wstring m_name;
    std::atomic<int> m_runs{0};
    std::atomic<int> m_cancels{0};
    std::atomic<bool> m_ended{false};
    std::atomic<DWORD> m_runThread{0};
    std::atomic<DWORD> m_cancelThread{0};
    std::atomic<std::uint32_t> m_code{0};
    // Called at the end of each Cancel, on the stopping thread; set before the task is added.
    std::function<void()> m_onCancel;

private:
    RunLog* m_log;
    const Hold m_hold;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_started = false;
    bool m_released = false;
};

inline std::shared_ptr<ProbeTask> MakeTask(const std::wstring& name, RunLog* log = nullptr, Hold hold = Hold::None)
{
    return std::make_shared<ProbeTask>(name, log, hold);
}

// Adds a task that holds a worker until released and waits until it runs;
// null if it never started.
inline std::shared_ptr<ProbeTask> OccupyWorker(CTaskPool& pool, const std::wstring& key)
{
    auto task = MakeTask(key, nullptr, Hold::UntilRelease);
    pool.AddTask(key, task);
    return task->WaitStarted() ? task : nullptr;
}

struct Notification {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A window on the test thread that keeps the pool's notifications; the test
// drains its queue with Pump or PumpUntil.
class NotifyRecorder {
public:
    NotifyRecorder() : m_wnd(wintest::MakeWindow(&m_handler)) {}
    ~NotifyRecorder()
    {
        if (IsWindow(m_wnd))
            DestroyWindow(m_wnd);
    }
    NotifyRecorder(const NotifyRecorder&) = delete;
    NotifyRecorder& operator=(const NotifyRecorder&) = delete;

    HWND Wnd() const { return m_wnd; }

    bool PumpUntil(const std::function<bool()>& done) { return testsupport::PumpUntil(done); }
    // Drains what is queued now.
    void Pump() { win::PumpPendingMessages(); }
    int Count(UINT message) const
    {
        int count = 0;
        for (const Notification& n : m_seen)
            count += n.message == message ? 1 : 0;
        return count;
    }

    std::vector<Notification> m_seen;
    std::function<void(UINT)> m_onNotify; // called as each notification is handled

private:
    wintest::Handler m_handler = [this](HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_TASK_ALL_DONE || message == WM_TASK_ALL_EXIT) {
            m_seen.push_back({message, wParam, lParam});
            if (m_onNotify)
                m_onNotify(message);
            return 0;
        }
        return DefWindowProcW(wnd, message, wParam, lParam);
    };
    HWND m_wnd;
};

// The pool's workers have all left their loops (bounded wait).
inline bool WaitIdle(const CTaskPool& pool)
{
    return testsupport::PumpUntil([&] { return !pool.IsBusy(); });
}

} // namespace tasktest
