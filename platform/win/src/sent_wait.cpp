/*
 * Links thread message queues to waiting: it reports what the calling thread's queue holds, waits
 * while serving sent messages, and wakes a given thread's waiters.
 */
#include "core.h"
#include "win/message_loop.h"

using namespace win::detail;

DWORD GetQueueStatus(UINT flags)
{
    std::shared_ptr<ThreadQueue> own = CurrentQueueIfAny();
    // A thread that has no queue gets 0.
    if (!own)
        return 0;
    std::lock_guard guard(TheCore().lock);
    DWORD status = 0;
    if (!own->sent.empty())
        status |= QS_SENDMESSAGE;
    if (!own->posted.empty())
        status |= QS_POSTMESSAGE;
    status &= flags;
    // Bits for the kinds present go in the high word, and the low word is always zero. For
    // example, a pending sent message with flags QS_SENDMESSAGE gives QS_SENDMESSAGE << 16.
    return status << 16;
}

namespace win {

void WaitServingSentMessages(const std::function<bool()>& done)
{
    std::shared_ptr<ThreadQueue> own = CurrentQueue();
    WaitServingSent(own.get(), own->wake, done);
}

void WakeThread(DWORD threadId)
{
    std::shared_ptr<ThreadQueue> queue;
    {
        Core& core = TheCore();
        std::lock_guard guard(core.lock);
        auto found = core.queues.find(threadId);
        if (found == core.queues.end())
            return;
        queue = found->second;
        // Under the lock, so that a waiter between asking and waiting
        // cannot miss it.
        queue->wake.notify_all();
    }
    // Called after the lock is released; the shared_ptr keeps the queue alive until then.
    WakeQueue(queue);
}

} // namespace win
