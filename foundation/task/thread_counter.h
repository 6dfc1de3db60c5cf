#pragma once
// The worker counts of a task pool: alive (inside the worker loop, paused ones
// included), active (alive and not paused) and the most active workers.

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

#include "task/state_util.h"

inline constexpr std::uint32_t POOL_STATE_NO_ACTIVE = 1; // active < 1
inline constexpr std::uint32_t POOL_STATE_NO_THREAD = 2; // alive < 1

class CThreadCounter {
public:
    // Each update runs under the counter lock and returns the pool state after
    // it (OnWorkerStart returns an empty word).
    CStateUtil OnWorkerStart();
    CStateUtil OnWorkerExit();
    CStateUtil OnTaskPaused();
    CStateUtil OnTaskResumed();
    void IncActive();
    void DecActive();

    // Counts a worker that is about to start (as OnWorkerStart) when
    // active < max; false, changing nothing, otherwise. Counting it before
    // it runs keeps workers started in quick succession from all finding
    // themselves over the maximum.
    bool ReserveWorker();
    // The last step of a worker: within max and with work waiting
    // (`workWaits` runs under the counter lock) the worker stays and the
    // result is empty; otherwise as OnWorkerExit. Deciding under the lock
    // means a task queued meanwhile either is seen here or finds the worker
    // already gone from the count, so it is never left without a worker.
    std::optional<CStateUtil> TryWorkerExit(const std::function<bool()>& workWaits);

    bool HasActive() const;
    int GetPaused() const;
    int GetAlive() const;
    int GetActive() const;
    bool IsOverMax() const;
    bool IsAtMax() const;
    // Stored unchanged, without a lower bound.
    void SetMax(int max);
    int GetMax() const;

private:
    CStateUtil StateLocked() const;

    mutable std::mutex m_lock;
    std::atomic<int> m_alive{0};
    std::atomic<int> m_active{0};
    std::atomic<int> m_max{1};
};
