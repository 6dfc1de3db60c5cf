/*
 * Fans progress, cancellation and file placement out to the monitors set for each stage, and stops
 * work that runs over a CPU budget. Cancelled latches: once a monitor cancels, or the deadline has
 * passed and the process has used more CPU time than the budget, it stays true. StopAsked tells a
 * stop a monitor asked for from one caused by the budget alone.
 */
#include "progress_relay.h"

#include <time.h>

#include <climits>

namespace imaging {

namespace {

// CPU time of every thread in the process, so parallel work counts in full against the budget.
std::chrono::nanoseconds ProcessCpuTime()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace

// One monitor per stage: setting a stage again replaces it, and a null monitor is skipped when
// reporting.
void ProgressRelay::SetMonitor(int stage, IMonitorProgress* monitor)
{
    for (Entry& entry : m_monitors)
        if (entry.stage == stage) {
            entry.monitor = monitor;
            return;
        }
    m_monitors.push_back({stage, monitor});
}

void ProgressRelay::Report(const char* tag, long long done, long long total)
{
    if (total <= 0)
        return;
    // The monitors take 32-bit figures: scale large ones down together.
    while (total > INT_MAX) {
        total /= 2;
        done /= 2;
    }
    for (const Entry& entry : m_monitors)
        if (entry.monitor)
            entry.monitor->OnProgress(tag, static_cast<int>(done), static_cast<int>(total));
}

bool ProgressRelay::Cancelled()
{
    if (m_cancelled)
        return true;
    for (const Entry& entry : m_monitors)
        if (entry.monitor && entry.monitor->IsCancelled()) {
            m_cancelled = true;
            break;
        }
    // Both must hold: with a 10 s budget, 12 s of wall time and 8 s of CPU still runs, while 20 s
    // of CPU cancels.
    if (!m_cancelled && std::chrono::steady_clock::now() > m_deadline && ProcessCpuTime() - m_cpuAtStart > m_budget)
        m_cancelled = m_overBudget = true;
    return m_cancelled;
}

bool ProgressRelay::StopAsked()
{
    for (const Entry& entry : m_monitors)
        if (entry.monitor && entry.monitor->IsCancelled())
            return true;
    // A budget cancel alone is not a stop asked for.
    return m_cancelled && !m_overBudget;
}

bool ProgressRelay::PlaceUnlessStopped(const std::function<void()>& place)
{
    // Every monitor of a conversion answers for the same stop.
    for (const Entry& entry : m_monitors)
        if (entry.monitor)
            return entry.monitor->PlaceUnlessStopped(
                [](void* context) { (*static_cast<const std::function<void()>*>(context))(); },
                const_cast<std::function<void()>*>(&place));
    place();
    return true;
}

bool ProgressRelay::OnHiddenFile(int folder, const std::string& name, bool made)
{
    for (const Entry& entry : m_monitors)
        if (entry.monitor)
            return entry.monitor->OnHiddenFile(folder, name.c_str(), made);
    return true;
}

void ProgressRelay::ShiftDeadline(std::chrono::steady_clock::duration waited)
{
    // max() means no deadline, and adding to it would overflow.
    if (m_deadline != std::chrono::steady_clock::time_point::max())
        m_deadline += waited;
}

void ProgressRelay::SetDeadline(std::chrono::steady_clock::time_point deadline)
{
    m_deadline = deadline;
    // The budget is the wall time left when the deadline is set, measured in CPU time from now.
    m_budget = deadline - std::chrono::steady_clock::now();
    m_cpuAtStart = ProcessCpuTime();
}

MagickBooleanType ProgressRelay::MagickHook(const char* tag, const MagickOffsetType offset, const MagickSizeType extent,
                                            void* client)
{
    auto* relay = static_cast<ProgressRelay*>(client);
    if (!relay)
        return MagickTrue;
    // MagickCore counts rows from 0 to extent - 1.
    relay->Report(tag, static_cast<long long>(offset) + 1, static_cast<long long>(extent));
    return relay->Cancelled() ? MagickFalse : MagickTrue;
}

} // namespace imaging
