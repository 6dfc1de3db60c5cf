#pragma once
// How much memory a piece of work needs at its peak, from the process's own
// accounting: the work runs in a forked child, which reports how far its
// resident set rose above where it started (getrusage's high-water mark)
// and the processor time it took, which a busy machine does not inflate as
// it does the time on the clock.

#include <functional>
#include <optional>
#include <string>

struct PeakUse {
    long growthKb = 0;   // peak resident memory above the start
    std::string outcome; // what `work` returned
    long cpuMs = 0;      // processor time `work` took, on all its threads
};

// What a memory budget is multiplied by in this build: AddressSanitizer's
// red zones, shadow and quarantine add to every allocation.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kPeakAllowance = 2;
#else
constexpr long kPeakAllowance = 1;
#endif

// Runs `work` in a child process; nullopt when the child died (a crash or a
// kill by the system for want of memory). Only the calling thread exists in
// the child, so `work` must not wait for other threads of the test.
std::optional<PeakUse> MeasurePeakInChild(const std::function<std::string()>& work);
