/*
 * Keeps the process-wide core and each thread's message queue. A thread's first CurrentQueue call
 * builds its ThreadQueue with a GLib context and a custom source, registers it in the core and
 * parks it in a thread_local holder. The holder's destructor tears all of this down when the
 * thread exits. The source lets a GLib loop wait for queued messages: prepare and check report a
 * ready queue, or the time to the next timer, under the core lock. WakeQueue interrupts either
 * kind of wait.
 */
#include "core.h"

#include <sys/syscall.h>
#include <unistd.h>

#include "win/message_loop.h"
#include "win/timer.h"

namespace win::detail {

Core& TheCore()
{
    // Never destroyed: threads may still post while the process exits.
    static Core* core = new Core;
    return *core;
}

namespace {

// The GLib source that makes a thread's loop wake for its window messages.
struct MessageSource {
    // Must be the first member: g_source_new allocates sizeof(MessageSource), and the callbacks
    // cast the GSource pointer back.
    GSource base;
    ThreadQueue* queue;
};

gboolean SourcePrepare(GSource* source, gint* timeout)
{
    auto* self = reinterpret_cast<MessageSource*>(source);
    Core& core = TheCore();
    std::lock_guard guard(core.lock);
    const std::uint64_t now = ClockNowMs();
    // A ready queue skips polling with a zero timeout; otherwise the loop may sleep until the next
    // timer is due.
    if (QueueReadyLocked(*self->queue, now)) {
        *timeout = 0;
        return TRUE;
    }
    *timeout = MsUntilNextTimerLocked(*self->queue, now);
    return FALSE;
}

gboolean SourceCheck(GSource* source)
{
    auto* self = reinterpret_cast<MessageSource*>(source);
    Core& core = TheCore();
    std::lock_guard guard(core.lock);
    return QueueReadyLocked(*self->queue, ClockNowMs()) ? TRUE : FALSE;
}

gboolean SourceDispatch(GSource*, GSourceFunc, gpointer)
{
    // Nothing to run here: the waiting GetMessageW takes the message itself.
    return G_SOURCE_CONTINUE;
}

GSourceFuncs g_messageSourceFuncs = {SourcePrepare, SourceCheck, SourceDispatch, nullptr, nullptr, nullptr};

// On Linux only the main thread's thread id equals the process id.
bool IsProcessMainThread() { return getpid() == static_cast<pid_t>(syscall(SYS_gettid)); }

// Ends the thread's queue when the thread ends: its windows go away and every
// thread still waiting on a send to it is released.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;

    ~QueueHolder()
    {
        if (!queue)
            return;
        Core& core = TheCore();
        std::vector<std::shared_ptr<SentMessage>> released;
        {
            std::lock_guard guard(core.lock);
            // This is done under the core lock, so senders and lookups see the queue dead, its
            // windows gone and each pending send marked done all at once.
            queue->alive = false;
            for (auto it = core.windows.begin(); it != core.windows.end();) {
                if (it->second.queue == queue)
                    it = core.windows.erase(it);
                else
                    ++it;
            }
            for (auto& sent : queue->sent) {
                sent->done = true;
                released.push_back(sent);
            }
            queue->sent.clear();
            queue->timers.clear();
            core.queues.erase(queue->threadId);
            for (auto& sent : released)
                if (sent->senderWake != nullptr)
                    sent->senderWake->notify_all();
        }
        // The source is destroyed before the holder's reference to the queue drops, since the
        // source keeps a raw pointer to the queue.
        if (queue->source != nullptr) {
            g_source_destroy(queue->source);
            g_source_unref(queue->source);
            queue->source = nullptr;
        }
    }
};

thread_local QueueHolder t_queue;

} // namespace

ThreadQueue::~ThreadQueue()
{
    if (context != nullptr)
        g_main_context_unref(context);
}

std::shared_ptr<ThreadQueue> CurrentQueueIfAny() { return t_queue.queue; }

std::shared_ptr<ThreadQueue> CurrentQueue()
{
    if (t_queue.queue)
        return t_queue.queue;
    auto queue = std::make_shared<ThreadQueue>();
    queue->threadId = GetCurrentThreadId();
    // The process's main thread shares GLib's default context, so that a
    // desktop toolkit running on it is served by the same loop.
    queue->context = IsProcessMainThread() ? g_main_context_ref(g_main_context_default()) : g_main_context_new();
    GSource* source = g_source_new(&g_messageSourceFuncs, sizeof(MessageSource));
    reinterpret_cast<MessageSource*>(source)->queue = queue.get();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_attach(source, queue->context);
    queue->source = source;
    {
        Core& core = TheCore();
        std::lock_guard guard(core.lock);
        core.queues[queue->threadId] = queue;
    }
    t_queue.queue = queue;
    return queue;
}

Window* FindWindowLocked(HWND hwnd)
{
    Core& core = TheCore();
    auto it = core.windows.find(HandleKey(hwnd));
    return it == core.windows.end() ? nullptr : &it->second;
}

void WakeQueue(const std::shared_ptr<ThreadQueue>& queue)
{
    queue->wake.notify_all();
    if (queue->context != nullptr)
        g_main_context_wakeup(queue->context);
}

void WakeAllQueues()
{
    std::vector<std::shared_ptr<ThreadQueue>> queues;
    {
        Core& core = TheCore();
        std::lock_guard guard(core.lock);
        for (auto& [id, queue] : core.queues)
            queues.push_back(queue);
    }
    for (auto& queue : queues)
        WakeQueue(queue);
}

bool MessageMatches(const MSG& msg, HWND filterHwnd, UINT filterMin, UINT filterMax)
{
    if (filterHwnd != nullptr && msg.hwnd != filterHwnd)
        return false;
    // A 0, 0 range means any message; otherwise both ends are inclusive, so a range of 5 to 9
    // passes both 5 and 9.
    if (filterMin == 0 && filterMax == 0)
        return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

bool QueueReadyLocked(ThreadQueue& queue, std::uint64_t now)
{
    // Sent messages and a posted quit make the queue ready whatever the filter is.
    if (!queue.sent.empty() || queue.quitPosted)
        return true;
    for (const MSG& msg : queue.posted)
        if (MessageMatches(msg, queue.filterHwnd, queue.filterMin, queue.filterMax))
            return true;
    for (const Timer& timer : queue.timers) {
        MSG probe;
        probe.hwnd = timer.hwnd;
        probe.message = 0x0113; // WM_TIMER
        if (timer.due <= now && MessageMatches(probe, queue.filterHwnd, queue.filterMin, queue.filterMax))
            return true;
    }
    return false;
}

int MsUntilNextTimerLocked(const ThreadQueue& queue, std::uint64_t now)
{
    // A manual clock only moves by AdvanceTestClock, which wakes every loop.
    if (queue.timers.empty())
        return -1;
    const bool manual = ManualClockActive();
    std::uint64_t next = UINT64_MAX;
    for (const Timer& timer : queue.timers)
        next = std::min(next, timer.due);
    // Example: a timer due at 1500 with now at 1000 gives 500; one due at 900 gives 0.
    if (next <= now)
        return 0;
    if (manual)
        return -1;
    const std::uint64_t wait = next - now;
    // Waits are capped at 60000 ms, so the value fits an int and the loop looks again at least
    // that often.
    return wait > 60000 ? 60000 : static_cast<int>(wait);
}

} // namespace win::detail

DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

// Milliseconds become microseconds: 250 gives 250000.
void Sleep(DWORD milliseconds) { g_usleep(static_cast<gulong>(milliseconds) * 1000); }
