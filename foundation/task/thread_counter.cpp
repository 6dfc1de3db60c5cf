/*
 * Holds a pool's alive and active worker counts and its maximum behind one mutex, so each change
 * and the state word computed from it are seen together. Starting and exiting move both counts,
 * pausing and resuming move only active, so alive minus active is the number of paused workers.
 */
#include "task/thread_counter.h"

// Needs m_lock held by the caller; both flags are added when both counts are below 1, as after the
// last worker exits.
CStateUtil CThreadCounter::StateLocked() const
{
    CStateUtil state;
    if (m_active.load() < 1)
        state.Add(POOL_STATE_NO_ACTIVE);
    if (m_alive.load() < 1)
        state.Add(POOL_STATE_NO_THREAD);
    return state;
}

CStateUtil CThreadCounter::OnWorkerStart()
{
    std::lock_guard guard(m_lock);
    ++m_alive;
    ++m_active;
    return CStateUtil();
}

CStateUtil CThreadCounter::OnWorkerExit()
{
    std::lock_guard guard(m_lock);
    --m_active;
    --m_alive;
    return StateLocked();
}

CStateUtil CThreadCounter::OnTaskPaused()
{
    std::lock_guard guard(m_lock);
    --m_active;
    return StateLocked();
}

CStateUtil CThreadCounter::OnTaskResumed()
{
    std::lock_guard guard(m_lock);
    ++m_active;
    return StateLocked();
}

void CThreadCounter::IncActive()
{
    std::lock_guard guard(m_lock);
    ++m_active;
}

void CThreadCounter::DecActive()
{
    std::lock_guard guard(m_lock);
    --m_active;
}

bool CThreadCounter::ReserveWorker()
{
    std::lock_guard guard(m_lock);
    // The test and the increments share one lock: with max 2 and active 1, of two racing callers
    // the first makes active 2 and the second sees 2 >= 2 and gets false.
    if (m_active.load() >= m_max.load())
        return false;
    ++m_alive;
    ++m_active;
    return true;
}

std::optional<CStateUtil> CThreadCounter::TryWorkerExit(const std::function<bool()>& workWaits)
{
    std::lock_guard guard(m_lock);
    // When active is over max, workWaits is not called and the worker leaves: max lowered from 3
    // to 2 with 3 active gives 3 > 2, so one worker exits even though tasks wait.
    if (m_active.load() <= m_max.load() && workWaits())
        return std::nullopt;
    --m_active;
    --m_alive;
    return StateLocked();
}

bool CThreadCounter::HasActive() const
{
    std::lock_guard guard(m_lock);
    return m_active.load() > 0;
}

int CThreadCounter::GetPaused() const
{
    std::lock_guard guard(m_lock);
    return m_alive.load() - m_active.load();
}

int CThreadCounter::GetAlive() const
{
    std::lock_guard guard(m_lock);
    return m_alive.load();
}

int CThreadCounter::GetActive() const
{
    std::lock_guard guard(m_lock);
    return m_active.load();
}

bool CThreadCounter::IsOverMax() const
{
    std::lock_guard guard(m_lock);
    return m_active.load() > m_max.load();
}

bool CThreadCounter::IsAtMax() const
{
    std::lock_guard guard(m_lock);
    return m_active.load() >= m_max.load();
}

void CThreadCounter::SetMax(int max)
{
    std::lock_guard guard(m_lock);
    m_max.store(max);
}

int CThreadCounter::GetMax() const
{
    std::lock_guard guard(m_lock);
    return m_max.load();
}
