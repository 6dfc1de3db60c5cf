#pragma once
// A task that records what the pool does to it, and a window that records
// the pool's notifications, for the task pool tests.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "task/task_pool.h"
#include "test_window.h"

namespace tasktest {

using namespace std::chrono_literals;

// Never wait longer than this for anything: a failing test must not hang.
inline constexpr auto kLimit = 5s;

// Records the order in which tasks ran and how many ran at once.
struct RunLog {
    std::mutex lock;
    std::vector<std::wstring> order;
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};

    void Enter(const std::wstring& name)
    {
        {
            std::lock_guard guard(lock);
            order.push_back(name);
        }
        const int now = ++running;
        int most = mostAtOnce.load();
        while (now > most && !mostAtOnce.compare_exchange_weak(most, now)) {
        }
    }
    void Leave() { --running; }
    std::vector<std::wstring> Order()
    {
        std::lock_guard guard(lock);
        return order;
    }
};

class ProbeTask : public ITask {
public:
    // A held task runs until Release or Cancel (or the time limit).
    ProbeTask(std::wstring name, RunLog* log, bool held) : m_name(std::move(name)), m_log(log), m_held(held) {}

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
            if (m_held)
                m_changed.wait_for(guard, kLimit, [this] { return m_released || m_cancels > 0; });
        }
        if (m_log != nullptr)
            m_log->Leave();
        m_ended = true;
        return true;
    }
    void Cancel() override
    {
        m_cancelThread = GetCurrentThreadId();
        std::lock_guard guard(m_lock);
        ++m_cancels;
        m_changed.notify_all();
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

private:
    RunLog* m_log;
    const bool m_held;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_started = false;
    bool m_released = false;
};

struct Notification {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A window on the test thread that keeps the pool's notifications; the test
// drains its queue with Pump.
class NotifyRecorder {
public:
    NotifyRecorder() : m_wnd(wintest::MakeWindow(&m_handler)) {}
    ~NotifyRecorder()
    {
        if (IsWindow(m_wnd))
            DestroyWindow(m_wnd);
    }
    HWND Wnd() const { return m_wnd; }

    bool PumpUntil(const std::function<bool()>& done) { return wintest::PumpUntil(done, kLimit); }
    // Drains what is queued now.
    void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    bool Seen(UINT message) const
    {
        for (const Notification& n : m_seen) {
            if (n.message == message)
                return true;
        }
        return false;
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

inline std::shared_ptr<ProbeTask> MakeTask(const std::wstring& name, RunLog* log = nullptr, bool held = false)
{
    return std::make_shared<ProbeTask>(name, log, held);
}

} // namespace tasktest
