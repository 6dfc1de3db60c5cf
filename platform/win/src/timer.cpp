/*
 * Supplies the millisecond clock behind GetTickCount and the timers, plus a manual test clock that
 * stays frozen until AdvanceTestClock moves it. Timers live in each thread queue's list and are
 * edited by SetTimer and KillTimer under the core lock. The message loop calls TakeDueTimerLocked
 * to turn the earliest due timer that passes the filter into a WM_TIMER message and reschedule it.
 * Every clock change wakes all queues so that waits recompute their deadlines.
 */
#include <atomic>
#include <chrono>

#include "core.h"
#include "win/messages.h"
#include "win/timer.h"
#include "win/window.h"

using namespace win::detail;

namespace {

std::atomic<bool> g_manual{false};
std::atomic<std::uint64_t> g_manualNow{0};
// Counts reads of the manual clock, letting a test see that a loop has sampled it.
std::atomic<std::uint64_t> g_manualReads{0};

std::uint64_t RealNowMs()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

namespace win {

void UseManualClock(bool manual)
{
    // Turning the manual clock on starts it at the real time so readings do not jump; turning it
    // on again while it is on keeps the current manual time.
    if (manual && !g_manual)
        g_manualNow = RealNowMs();
    g_manual = manual;
    WakeAllQueues();
}

void AdvanceTestClock(std::uint64_t milliseconds)
{
    g_manualNow += milliseconds;
    // Wakes every queue so sleepers notice timers that have just become due.
    WakeAllQueues();
}

std::uint64_t ClockNowMs()
{
    if (!g_manual)
        return RealNowMs();
    ++g_manualReads;
    return g_manualNow.load();
}

std::uint64_t ManualClockReads() { return g_manualReads.load(); }

} // namespace win

namespace win::detail {

bool ManualClockActive() { return g_manual; }

bool TakeDueTimerLocked(std::vector<Timer>& timers, HWND filterHwnd, UINT filterMin, UINT filterMax, std::uint64_t now,
                        MSG* out)
{
    Timer* next = nullptr;
    for (Timer& timer : timers) {
        // A timer counts as due when its due time is at or before now.
        if (timer.due > now)
            continue;
        MSG probe;
        probe.hwnd = timer.hwnd;
        probe.message = WM_TIMER;
        if (!MessageMatches(probe, filterHwnd, filterMin, filterMax))
            continue;
        // Among matching due timers the earliest due wins; ties keep the first in list order.
        if (next == nullptr || timer.due < next->due)
            next = &timer;
    }
    if (next == nullptr)
        return false;
    *out = MSG{};
    out->hwnd = next->hwnd;
    out->message = WM_TIMER;
    out->wParam = next->id;
    // The callback travels in lParam, as WM_TIMER carries a TIMERPROC.
    out->lParam = reinterpret_cast<LPARAM>(next->proc);
    out->time = static_cast<DWORD>(now);
    // Missed periods collapse into one tick, as on the desktop.
    next->due += next->interval;
    // E.g. interval 100, due 1000, now 1350: due becomes 1100, which is still not past now, so it
    // is reset to 1450.
    if (next->due <= now)
        next->due = now + next->interval;
    return true;
}

void RemoveWindowTimersLocked(ThreadQueue& queue, HWND hwnd)
{
    std::erase_if(queue.timers, [hwnd](const Timer& timer) { return timer.hwnd == hwnd; });
}

} // namespace win::detail

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc)
{
    Core& core = TheCore();
    std::shared_ptr<ThreadQueue> queue;
    if (hwnd == nullptr) {
        queue = CurrentQueue();
    }
    UINT_PTR result = 0;
    {
        std::lock_guard guard(core.lock);
        if (hwnd != nullptr) {
            Window* window = FindWindowLocked(hwnd);
            if (window == nullptr)
                return 0;
            queue = window->queue;
        } else {
            // Thread timers ignore the id passed in and take a fresh one from the counter, so
            // repeated calls never replace each other.
            id = ++core.nextThreadTimerId;
        }
        // The smallest interval the desktop allows.
        const std::uint64_t interval = elapseMs < 10 ? 10 : elapseMs;
        // The first tick is one interval away, e.g. an elapse of 5 at time 1000 becomes due at
        // 1010.
        const std::uint64_t due = win::ClockNowMs() + interval;
        bool replaced = false;
        for (Timer& timer : queue->timers) {
            // An existing timer with the same window and id is re-armed in place with the new
            // interval, due time and callback.
            if (timer.hwnd == hwnd && timer.id == id) {
                timer.interval = interval;
                timer.due = due;
                timer.proc = proc;
                replaced = true;
            }
        }
        if (!replaced)
            queue->timers.push_back(Timer{hwnd, id, interval, due, proc});
        // A window timer with id 0 reports 1, so success is never returned as 0.
        result = hwnd == nullptr ? id : (id == 0 ? 1 : id);
    }
    // Woken after the lock is released so the owning loop recomputes its wait.
    WakeQueue(queue);
    return result;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    Core& core = TheCore();
    std::lock_guard guard(core.lock);
    std::shared_ptr<ThreadQueue> queue;
    if (hwnd == nullptr) {
        // For a thread with no queue yet this finds none, and the call returns FALSE.
        queue = CurrentQueueIfAny();
    } else if (Window* window = FindWindowLocked(hwnd)) {
        queue = window->queue;
    }
    if (!queue)
        return FALSE;
    const auto removed = std::erase_if(queue->timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    // FALSE when no timer had that window and id.
    return removed > 0 ? TRUE : FALSE;
}

// Truncated to 32 bits, so the count wraps after 2^32 milliseconds.
DWORD GetTickCount() { return static_cast<DWORD>(win::ClockNowMs()); }

std::uint64_t GetTickCount64() { return win::ClockNowMs(); }
