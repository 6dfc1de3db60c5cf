/*
 * Accounts for the memory that picture conversions use, through a pool with a fixed capacity. A
 * reservation takes bytes from a pool as it grows and gives them all back on release. Take blocks
 * while the pool lacks room, polling a stop callback as it waits. It fails at once when one caller
 * alone would exceed the capacity, or when every holder is waiting and so none could give memory
 * back. The process pool's capacity is kPoolShare of the memory still available, read from
 * /proc/meminfo and capped by the control group's remaining room. A MemoryPoolScope puts its own
 * pool in place of that one for as long as it lives.
 */
#include "picture_limits.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace imaging {
namespace {

// Rounds up to whole megabytes: 1 byte gives "1 MB", 1048577 bytes give "2 MB".
std::string MegabytesText(uint64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB"; }

// A number from the first line of a control-group file; 0 for "max" or none.
uint64_t ReadCgroupValue(const std::string& path)
{
    std::ifstream in(path);
    std::string word;
    if (!(in >> word) || word == "max")
        return 0;
    return std::strtoull(word.c_str(), nullptr, 10);
}

// What the process's control group (v2) still lets it take; 0 when unlimited.
uint64_t CgroupRoom()
{
    std::ifstream in("/proc/self/cgroup");
    std::string line;
    while (std::getline(in, line)) {
        // Only the v2 entry starts with "0::"; the rest of that line is the group's path below
        // /sys/fs/cgroup.
        if (line.rfind("0::", 0) != 0)
            continue;
        const std::string group = "/sys/fs/cgroup" + line.substr(3);
        const uint64_t limit = ReadCgroupValue(group + "/memory.max");
        if (limit == 0)
            return 0;
        const uint64_t current = ReadCgroupValue(group + "/memory.current");
        // Gives 1 rather than 0 once use reaches the limit, because 0 means unlimited to the
        // callers.
        return limit > current ? limit - current : 1;
    }
    return 0;
}

// How often a waiting reservation asks whether its conversion was stopped.
constexpr std::chrono::milliseconds kStopPoll{50};

std::atomic<MemoryPool*> g_scoped{nullptr};

} // namespace

uint64_t AvailableMemory()
{
    uint64_t available = 0;
    std::ifstream in("/proc/meminfo");
    std::string name;
    uint64_t kb = 0;
    std::string unit;
    while (in >> name >> kb) {
        std::getline(in, unit);
        if (name == "MemAvailable:") {
            // The file counts in kB; shifting by 10 gives bytes.
            available = kb << 10;
            break;
        }
    }
    const uint64_t room = CgroupRoom();
    // Keeps the smaller of the two readings when both are known; when one is 0 (unknown or
    // unlimited), the other is kept.
    if (room && (!available || room < available))
        available = room;
    return available;
}

uint64_t MemoryPool::InUse() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_inUse;
}

uint64_t MemoryPool::Peak() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_peak;
}

// `held` is what the caller already has from this pool. A caller holding something counts as a
// holder while it waits, and a caller holding nothing becomes a holder once it succeeds.
Error MemoryPool::Take(uint64_t held, uint64_t bytes, const std::function<bool()>& stop)
{
    if (bytes == 0)
        return {};
    // Checked before locking: no amount of waiting can make room for more than the whole capacity.
    if (held + bytes > m_capacity)
        return Error(ErrorCode::TooLarge, "is too large for this computer: converting it takes about " +
                                              MegabytesText(held + bytes) + " of memory, and at most " +
                                              MegabytesText(m_capacity) + " can be spared for pictures");
    std::unique_lock<std::mutex> lock(m_lock);
    const bool holder = held > 0;
    if (holder)
        ++m_holdersWaiting;
    while (m_inUse + bytes > m_capacity) {
        // Every holder waits for more: none of them will give any back.
        if (holder && m_holdersWaiting == m_holders) {
            --m_holdersWaiting;
            m_changed.notify_all();
            return Error(ErrorCode::TooLarge, "cannot be converted beside the other pictures now: it needs about " +
                                                  MegabytesText(held + bytes) +
                                                  " of memory, more than they leave free; convert it again once "
                                                  "they are done");
        }
        if (stop && stop()) {
            if (holder)
                --m_holdersWaiting;
            return Error::Cancelled("while it waited for memory");
        }
        // A timed wait, so that `stop` is still polled when nobody calls Give.
        m_changed.wait_for(lock, kStopPoll);
    }
    if (holder)
        --m_holdersWaiting;
    else
        ++m_holders;
    m_inUse += bytes;
    m_peak = std::max(m_peak, m_inUse);
    return {};
}

void MemoryPool::Give(uint64_t bytes, bool last)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Clamped, so giving back more than is in use leaves 0 instead of wrapping round.
        m_inUse -= std::min(bytes, m_inUse);
        // `last` ends the caller's time as a holder, matching the increment in Take's first
        // success.
        if (last && m_holders > 0)
            --m_holders;
    }
    m_changed.notify_all();
}

MemoryPool& ProcessMemory()
{
    if (MemoryPool* scoped = g_scoped.load())
        return *scoped;
    // Without a reading, a pool for a small machine.
    static MemoryPool pool([] {
        const uint64_t available = AvailableMemory();
        // Computed once, on the first call without a scope; with no reading, the capacity is 1
        // GiB.
        return available ? uint64_t(double(available) * kPoolShare) : uint64_t(1) << 30;
    }());
    return pool;
}

MemoryPoolScope::MemoryPoolScope(uint64_t capacity)
    : m_pool(new MemoryPool(capacity)), m_previous(g_scoped.exchange(m_pool))
{
}

MemoryPoolScope::~MemoryPoolScope()
{
    // Restores whichever pool was scoped before, so nested scopes must end in reverse order of
    // creation.
    g_scoped = m_previous;
    delete m_pool;
}

Error MemoryReservation::Reserve(uint64_t bytes, const std::function<bool()>& stop)
{
    // Reservations only grow: asking for less than is held changes nothing.
    if (bytes <= m_bytes)
        return {};
    MemoryPool& pool = m_pool ? *m_pool : ProcessMemory();
    // Only the difference is taken. Holding 100 bytes and reserving 150 takes 50, with `held` 100.
    if (Error error = pool.Take(m_bytes, bytes - m_bytes, stop))
        return error;
    // Remembers the pool, so later growth and Release go to the same pool even if a scope has
    // changed meanwhile.
    m_pool = &pool;
    m_bytes = bytes;
    return {};
}

void MemoryReservation::Release()
{
    if (m_pool && m_bytes)
        m_pool->Give(m_bytes, true);
    m_pool = nullptr;
    m_bytes = 0;
}

} // namespace imaging
