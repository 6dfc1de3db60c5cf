#pragma once
// Hands progress to the registered monitors and answers whether the caller
// has cancelled. Every report goes to every monitor: each one keeps only
// the tag it answers to.

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <magick/MagickCore.h>

#include "imaging/monitor_progress.h"

namespace imaging {

inline constexpr const char* kLoadTag = "Load/Image";
inline constexpr const char* kResizeTag = "Resize/Image";
inline constexpr const char* kSaveTag = "Save/Image";

class ProgressRelay {
public:
    void SetMonitor(int stage, IMonitorProgress* monitor);
    void Report(const char* tag, long long done, long long total);
    // Polls the monitors and the work budget; once true it stays true for
    // this relay.
    bool Cancelled();
    // From now on Cancelled() also answers true once `deadline` has passed
    // and the process has had as much processor time since this call (a
    // machine busy with other work does not use up the budget), and
    // OverBudget() then says that was why.
    void SetDeadline(std::chrono::steady_clock::time_point deadline);
    bool OverBudget() const { return m_overBudget.load(); }
    // Whether a monitor asked to stop, leaving the work budget aside (a
    // wait for memory is not work).
    bool StopAsked();
    // Runs `place`, a finished output's last step, through the first
    // monitor, which refuses it once the conversion was stopped (false).
    bool PlaceUnlessStopped(const std::function<void()>& place);
    // Tells the first monitor of a hidden output file made or left
    // (IMonitorProgress::OnHiddenFile); true without monitors.
    bool OnHiddenFile(int folder, const std::string& name, bool made);
    // Moves the deadline later by time the conversion spent waiting.
    void ShiftDeadline(std::chrono::steady_clock::duration waited);

    // MagickCore's progress hook; client data is the relay.
    static MagickBooleanType MagickHook(const char* tag, const MagickOffsetType offset, const MagickSizeType extent,
                                        void* client);

private:
    struct Entry {
        int stage;
        IMonitorProgress* monitor;
    };
    std::vector<Entry> m_monitors;
    // Asked on the threads a decoder starts, too.
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_overBudget{false};
    std::chrono::steady_clock::time_point m_deadline = std::chrono::steady_clock::time_point::max();
    std::chrono::nanoseconds m_budget{0};
    std::chrono::nanoseconds m_cpuAtStart{0};
};

} // namespace imaging
