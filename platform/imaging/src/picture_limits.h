#pragma once
// What a conversion may cost, in one place: the largest picture the library
// makes, and the memory every conversion of the process pays its pixels
// from. A file's header says what it will cost; what holds is the pool,
// which a conversion reserves from before it allocates its pixels, so that
// however a file lies, the batch together never takes more than the pool.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

#include "error.h"

namespace imaging {

// Largest picture the library makes, in pixels per side and in total: a
// resize to more fails with a text instead of exhausting memory or disk.
inline constexpr unsigned kMaxSide = 65000;
inline constexpr unsigned long long kMaxPixels = 400ull * 1000 * 1000;

// TooLarge, naming the size and the largest allowed, beyond the library's
// side or pixel limit.
Error CheckPictureLimits(size_t width, size_t height);

// The share of the memory available at start that the pool may hand out:
// what is left keeps the desktop and the program's own window usable.
inline constexpr double kPoolShare = 0.6;

// Memory the machine can give the process now: MemAvailable, and no more
// than its control group leaves it (0 when neither can be read).
uint64_t AvailableMemory();

class MemoryPool {
public:
    explicit MemoryPool(uint64_t capacity) : m_capacity(capacity) {}
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    uint64_t Capacity() const { return m_capacity; }
    // Reserved now, and the most ever reserved at once.
    uint64_t InUse() const;
    uint64_t Peak() const;

    // Adds `bytes` to what a holder reserved (`held` before the call). Larger
    // than the whole pool: refused at once. Otherwise it waits until the
    // bytes fit beside the other reservations, asking `stop` now and then;
    // a stop ends the wait as cancelled. A holder that already has memory
    // waits only while another holder is still working towards its end:
    // when every holder waits for more, the grow is refused rather than
    // left waiting for ever.
    Error Take(uint64_t held, uint64_t bytes, const std::function<bool()>& stop);
    // Gives back `bytes` of a holder's reservation; `last` when the holder
    // now holds nothing.
    void Give(uint64_t bytes, bool last);

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    const uint64_t m_capacity;
    uint64_t m_inUse = 0;
    uint64_t m_peak = 0;
    int m_holders = 0;        // reservations holding memory
    int m_holdersWaiting = 0; // of them, those waiting for more
};

// The pool of the process: kPoolShare of the memory available when first
// asked (a MemoryPoolScope's while one lives).
MemoryPool& ProcessMemory();

// While alive, every conversion of the process reserves from a pool of
// `capacity` bytes instead (tests and benchmarks); the one before comes back
// when it goes. Only while no conversion runs.
class MemoryPoolScope {
public:
    explicit MemoryPoolScope(uint64_t capacity);
    MemoryPoolScope(const MemoryPoolScope&) = delete;
    MemoryPoolScope& operator=(const MemoryPoolScope&) = delete;
    ~MemoryPoolScope();

    MemoryPool& Pool() { return *m_pool; }

private:
    MemoryPool* m_pool;
    MemoryPool* m_previous;
};

// What one conversion holds of the pool; grows as its steps need more and
// is given back whole when the conversion ends (or the object goes).
class MemoryReservation {
public:
    MemoryReservation() = default;
    MemoryReservation(const MemoryReservation&) = delete;
    MemoryReservation& operator=(const MemoryReservation&) = delete;
    ~MemoryReservation() { Release(); }

    // Makes the reservation at least `bytes`, waiting as MemoryPool::Take.
    Error Reserve(uint64_t bytes, const std::function<bool()>& stop);
    void Release();
    uint64_t Bytes() const { return m_bytes; }

private:
    MemoryPool* m_pool = nullptr; // the pool it was taken from
    uint64_t m_bytes = 0;
};

} // namespace imaging
