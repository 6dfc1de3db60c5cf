#include "thread_budget.h"

#include <algorithm>
#include <sched.h>
#include <thread>

namespace imaging {
namespace {

// The cores this process may run on (a container or taskset may allow fewer
// than the machine has).
int UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

ThreadBudget::ThreadBudget(int cores) : m_cores(std::max(1, cores)) {}

void ThreadBudget::Sit()
{
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_seats;
}

void ThreadBudget::Stand()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_seats > 0)
        --m_seats;
}

int ThreadBudget::TakeExtra(int request)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // A decode outside any conversion still runs on a thread of its own.
    const int seats = std::max(m_seats, 1);
    const int idle = m_cores - seats - m_extra;
    const int fairShare = (m_cores - seats + seats - 1) / seats;
    const int granted = std::max(0, std::min({request, idle, fairShare}));
    m_extra += granted;
    return granted;
}

void ThreadBudget::GiveExtra(int count)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_extra = std::max(0, m_extra - std::max(0, count));
}

int ThreadBudget::Seats() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_seats;
}

int ThreadBudget::Busy() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_seats + m_extra;
}

ThreadBudget& ProcessThreads()
{
    static ThreadBudget budget(UsableCores());
    return budget;
}

void ThreadSeat::Sit()
{
    if (!m_seated)
        ProcessThreads().Sit();
    m_seated = true;
}

void ThreadSeat::Stand()
{
    if (m_seated)
        ProcessThreads().Stand();
    m_seated = false;
}

} // namespace imaging
