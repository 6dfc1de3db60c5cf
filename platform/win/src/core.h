#pragma once
// Internal state of the Windows-like core: the window table, the per-thread
// message queues and the timers. One process-wide lock guards all of it; it is
// never held while a window procedure runs.

#include <glib.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "win/types.h"

namespace win::detail {

struct ThreadQueue;

// A message sent from another thread, waiting for its owner thread to serve it.
struct SentMessage {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;
    std::condition_variable* senderWake = nullptr;
};

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    std::uint64_t interval = 0;
    std::uint64_t due = 0;
    TIMERPROC proc = nullptr;
};

struct ThreadQueue {
    DWORD threadId = 0;
    GMainContext* context = nullptr;
    GSource* source = nullptr;
    bool alive = true;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::vector<Timer> timers;
    bool quitPosted = false;
    int quitCode = 0;
    // Wakes the thread while it waits in a cross-thread SendMessageW.
    std::condition_variable wake;
    // Filter of the innermost GetMessageW, so that the loop only wakes for
    // messages that call can return.
    HWND filterHwnd = nullptr;
    UINT filterMin = 0;
    UINT filterMax = 0;

    ~ThreadQueue();
};

struct Window {
    DWORD threadId = 0;
    std::shared_ptr<ThreadQueue> queue;
    HWND parent = nullptr;
    std::vector<HWND> children;
    std::wstring className;
    std::wstring title;
    WNDPROC proc = nullptr;
    LONG_PTR userData = 0;
    bool destroying = false;
};

struct Core {
    std::mutex lock;
    std::unordered_map<std::uintptr_t, Window> windows;
    std::uintptr_t nextHandle = 0x10000;
    std::unordered_map<std::wstring, WNDPROC> classes;
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
    UINT_PTR nextThreadTimerId = 0x7F00;
};

Core& TheCore();

// The calling thread's queue, created on first use.
std::shared_ptr<ThreadQueue> CurrentQueue();
// The calling thread's queue if it has one.
std::shared_ptr<ThreadQueue> CurrentQueueIfAny();

// Window lookup; call with the core lock held. Null when gone.
Window* FindWindowLocked(HWND hwnd);

// Wakes a thread wherever it waits (its loop or a cross-thread send).
void WakeQueue(const std::shared_ptr<ThreadQueue>& queue);
void WakeAllQueues();

// True when the queue holds something GetMessageW with its filter would return
// now (core lock held).
bool QueueReadyLocked(ThreadQueue& queue, std::uint64_t now);
// Milliseconds until the next timer of the queue is due, -1 when none (core lock held).
int MsUntilNextTimerLocked(const ThreadQueue& queue, std::uint64_t now);

// Serves every message sent to this thread from another thread; returns true
// when at least one was served.
bool ServeSentMessages(ThreadQueue& queue);
// Waits on `wake` until `done` (asked with the core lock held) answers true,
// serving the messages other threads send to `own` (when the thread has a
// queue) meanwhile, so that two threads waiting on each other cannot deadlock.
void WaitServingSent(ThreadQueue* own, std::condition_variable& wake, const std::function<bool()>& done);

// Removes the first due timer that matches the filter and turns it into a
// WM_TIMER message (core lock held).
bool TakeDueTimerLocked(std::vector<Timer>& timers, HWND filterHwnd, UINT filterMin, UINT filterMax, std::uint64_t now,
                        MSG* out);
void RemoveWindowTimersLocked(ThreadQueue& queue, HWND hwnd);

bool ManualClockActive();

bool MessageMatches(const MSG& msg, HWND filterHwnd, UINT filterMin, UINT filterMax);

inline std::uintptr_t HandleKey(HWND hwnd) { return reinterpret_cast<std::uintptr_t>(hwnd); }

} // namespace win::detail
