/*
 * Implements the per-thread message queue: posted messages, a WM_QUIT flag, timers, and messages
 * sent from other threads, all guarded by the core lock. Posting appends under the lock and wakes
 * the owning queue. SendMessageW calls the procedure directly on the owner's thread, or queues a
 * SentMessage and waits while serving its own sent messages. GetMessageW and PeekMessageW serve
 * sent messages first, then take posted messages, the quit, then due timers, running the thread's
 * GLib context to wait. Window procedures are always called with the core lock released.
 */
#include "core.h"
#include "win/message_loop.h"
#include "win/messages.h"
#include "win/timer.h"
#include "win/window.h"

using namespace win::detail;

namespace {

// Nesting depth of procedures run for sent messages on this thread; InSendMessage reports whether
// it is above zero.
thread_local int t_servingSent = 0;

// Takes the next message for GetMessageW/PeekMessageW: posted messages first
// (those for windows that are gone are dropped), then WM_QUIT, then due timers.
bool TakeMessageLocked(ThreadQueue& queue, HWND filterHwnd, UINT filterMin, UINT filterMax, bool remove, MSG* out)
{
    auto& posted = queue.posted;
    for (auto it = posted.begin(); it != posted.end();) {
        // Messages for windows that no longer exist are dropped as they are met, even when the
        // filter would not match them.
        if (it->hwnd != nullptr && FindWindowLocked(it->hwnd) == nullptr) {
            it = posted.erase(it);
            continue;
        }
        if (MessageMatches(*it, filterHwnd, filterMin, filterMax)) {
            *out = *it;
            // Peeking copies the message and leaves it queued.
            if (remove)
                posted.erase(it);
            return true;
        }
        ++it;
    }
    // The quit is a flag rather than a queued message, so it comes only when no posted message
    // matches, and posting it twice keeps only the last exit code.
    if (queue.quitPosted) {
        *out = MSG{};
        out->message = WM_QUIT;
        out->wParam = static_cast<WPARAM>(queue.quitCode);
        if (remove)
            queue.quitPosted = false;
        return true;
    }
    if (!remove) {
        // Peeking at a timer must not consume it.
        std::vector<Timer> timers = queue.timers;
        return TakeDueTimerLocked(timers, filterHwnd, filterMin, filterMax, win::ClockNowMs(), out);
    }
    return TakeDueTimerLocked(queue.timers, filterHwnd, filterMin, filterMax, win::ClockNowMs(), out);
}

// Publishes the filter of the GetMessageW or PeekMessageW call in progress on the queue and
// restores the previous one on exit, so a loop nested inside a dispatched message leaves the outer
// call's filter as it was.
struct FilterScope {
    ThreadQueue& queue;
    HWND hwnd;
    UINT min;
    UINT max;

    FilterScope(ThreadQueue& q, HWND h, UINT lo, UINT hi) : queue(q)
    {
        std::lock_guard guard(TheCore().lock);
        hwnd = q.filterHwnd;
        min = q.filterMin;
        max = q.filterMax;
        q.filterHwnd = h;
        q.filterMin = lo;
        q.filterMax = hi;
    }
    ~FilterScope()
    {
        std::lock_guard guard(TheCore().lock);
        queue.filterHwnd = hwnd;
        queue.filterMin = min;
        queue.filterMax = max;
    }
};

} // namespace

namespace win::detail {

// Serves sent messages one at a time until none remain, returning whether any ran. Each is popped
// under the lock and its procedure is called without it, so the procedure may send or post in
// turn; a message for a window that is gone completes with result 0.
bool ServeSentMessages(ThreadQueue& queue)
{
    Core& core = TheCore();
    bool served = false;
    for (;;) {
        std::shared_ptr<SentMessage> message;
        WNDPROC proc = nullptr;
        {
            std::lock_guard guard(core.lock);
            if (queue.sent.empty())
                return served;
            message = queue.sent.front();
            queue.sent.pop_front();
            if (Window* window = FindWindowLocked(message->hwnd))
                proc = window->proc;
        }
        LRESULT result = 0;
        if (proc != nullptr) {
            ++t_servingSent;
            result = proc(message->hwnd, message->message, message->wParam, message->lParam);
            --t_servingSent;
        }
        {
            std::lock_guard guard(core.lock);
            message->result = result;
            // done is written under the core lock, the same lock under which WaitServingSent's
            // predicate reads it.
            message->done = true;
            if (message->senderWake != nullptr)
                message->senderWake->notify_all();
        }
        served = true;
    }
}

// Loops until done(): serves this thread's sent messages, then sleeps on wake until done() holds
// or new sent messages arrive. A thread without a queue (own null) only waits.
void WaitServingSent(ThreadQueue* own, std::condition_variable& wake, const std::function<bool()>& done)
{
    Core& core = TheCore();
    for (;;) {
        if (own != nullptr)
            ServeSentMessages(*own);
        std::unique_lock guard(core.lock);
        if (done())
            return;
        // A message sent while serving is served before sleeping.
        if (own != nullptr && !own->sent.empty())
            continue;
        wake.wait(guard, [&] { return done() || (own != nullptr && !own->sent.empty()); });
        if (done())
            return;
    }
}

} // namespace win::detail

namespace {

// Appends a posted message to a queue found under the lock by `find`.
template <typename Find>
BOOL Enqueue(Find find, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<ThreadQueue> queue;
    {
        std::lock_guard guard(TheCore().lock);
        queue = find();
        // A queue whose thread has shut down refuses the message and posting fails.
        if (!queue || !queue->alive)
            return FALSE;
        MSG m;
        m.hwnd = hwnd;
        m.message = msg;
        m.wParam = wParam;
        m.lParam = lParam;
        m.time = GetTickCount();
        queue->posted.push_back(m);
    }
    // Woken after the lock is released.
    WakeQueue(queue);
    return TRUE;
}

} // namespace

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A null window posts to the calling thread's queue as a thread message.
    if (hwnd == nullptr)
        return PostThreadMessageW(GetCurrentThreadId(), msg, wParam, lParam);
    auto find = [hwnd]() -> std::shared_ptr<ThreadQueue> {
        Window* window = FindWindowLocked(hwnd);
        return window == nullptr ? nullptr : window->queue;
    };
    return Enqueue(find, hwnd, msg, wParam, lParam);
}

BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Fails for a thread with no queue in the core's map.
    auto find = [threadId]() -> std::shared_ptr<ThreadQueue> {
        auto& queues = TheCore().queues;
        auto it = queues.find(threadId);
        return it == queues.end() ? nullptr : it->second;
    };
    return Enqueue(find, nullptr, msg, wParam, lParam);
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Core& core = TheCore();
    std::shared_ptr<ThreadQueue> target;
    WNDPROC proc = nullptr;
    const DWORD self = GetCurrentThreadId();
    {
        std::lock_guard guard(core.lock);
        Window* window = FindWindowLocked(hwnd);
        // An unknown window or a dead queue gives 0 without calling anything.
        if (window == nullptr || !window->queue->alive)
            return 0;
        if (window->threadId == self)
            proc = window->proc;
        else
            target = window->queue;
    }
    if (!target)
        return proc == nullptr ? 0 : proc(hwnd, msg, wParam, lParam);

    // Across threads: queue it for the owner and wait, serving messages sent
    // to this thread meanwhile so that two threads sending to each other
    // cannot deadlock.
    std::shared_ptr<ThreadQueue> own = CurrentQueueIfAny();
    std::condition_variable privateWake;
    auto message = std::make_shared<SentMessage>();
    message->hwnd = hwnd;
    message->message = msg;
    message->wParam = wParam;
    message->lParam = lParam;
    // A sender with a queue sleeps on that queue's condition variable, so its wait can also end
    // for messages sent to it; a thread without a queue uses a private one that lives until the
    // reply.
    message->senderWake = own ? &own->wake : &privateWake;
    {
        std::lock_guard guard(core.lock);
        // Checked again because the lock was released since the first look.
        if (!target->alive || FindWindowLocked(hwnd) == nullptr)
            return 0;
        target->sent.push_back(message);
    }
    WakeQueue(target);
    WaitServingSent(own.get(), *message->senderWake, [&] { return message->done; });
    std::lock_guard guard(core.lock);
    // The result is read under the lock it was written under.
    return message->result;
}

BOOL InSendMessage() { return t_servingSent > 0 ? TRUE : FALSE; }

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    // -1 is GetMessageW's error result.
    if (msg == nullptr)
        return -1;
    std::shared_ptr<ThreadQueue> queue = CurrentQueue();
    FilterScope scope(*queue, hwnd, filterMin, filterMax);
    for (;;) {
        ServeSentMessages(*queue);
        {
            std::lock_guard guard(TheCore().lock);
            // Returns FALSE for WM_QUIT so loops of the form while (GetMessageW(...) > 0) stop.
            if (TakeMessageLocked(*queue, hwnd, filterMin, filterMax, true, msg))
                return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        // Blocks until our message source or another GLib source is ready.
        g_main_context_iteration(queue->context, TRUE);
    }
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (msg == nullptr)
        return FALSE;
    std::shared_ptr<ThreadQueue> queue = CurrentQueue();
    ServeSentMessages(*queue);
    // Let the other sources of this loop (the desktop's events) run too.
    {
        FilterScope scope(*queue, hwnd, filterMin, filterMax);
        // At most 64 non-blocking rounds, ending early once a message is ready or no source had
        // work, so a busy source cannot hold PeekMessageW forever.
        for (int round = 0; round < 64; ++round) {
            {
                std::lock_guard guard(TheCore().lock);
                if (QueueReadyLocked(*queue, win::ClockNowMs()))
                    break;
            }
            if (!g_main_context_iteration(queue->context, FALSE))
                break;
        }
    }
    // Messages sent while the sources ran are served before looking.
    ServeSentMessages(*queue);
    std::lock_guard guard(TheCore().lock);
    // Only PM_REMOVE is honoured among the flags.
    return TakeMessageLocked(*queue, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0, msg) ? TRUE : FALSE;
}

// Makes no character messages and always returns FALSE.
BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageW(const MSG* msg)
{
    if (msg == nullptr)
        return 0;
    // A timer with a callback carries the TIMERPROC in lParam and goes to it rather than to a
    // window procedure.
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    if (msg->hwnd == nullptr)
        return 0;
    WNDPROC proc = nullptr;
    {
        std::lock_guard guard(TheCore().lock);
        Window* window = FindWindowLocked(msg->hwnd);
        // Messages for windows owned by another thread are not dispatched here.
        if (window == nullptr || window->threadId != GetCurrentThreadId())
            return 0;
        proc = window->proc;
    }
    return proc == nullptr ? 0 : proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode)
{
    std::shared_ptr<ThreadQueue> queue = CurrentQueue();
    {
        std::lock_guard guard(TheCore().lock);
        // Sets a flag rather than queueing; TakeMessageLocked turns it into WM_QUIT once no posted
        // message matches.
        queue->quitPosted = true;
        queue->quitCode = exitCode;
    }
    WakeQueue(queue);
}

namespace win {

int RunMessageLoop()
{
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // After GetMessageW returns FALSE, msg holds WM_QUIT with the exit code in wParam.
    return static_cast<int>(msg.wParam);
}

bool PumpPendingMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The quit is posted again so an outer GetMessageW loop still ends; false tells the
            // caller to stop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

} // namespace win
