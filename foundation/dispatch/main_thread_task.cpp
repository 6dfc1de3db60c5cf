#include "dispatch/main_thread_task.h"

#include <atomic>

// Relaxed ordering is enough because the ids need only be distinct, not ordered against other
// memory.
std::uint32_t NextMainThreadTaskId()
{
    static std::atomic<std::uint32_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}
