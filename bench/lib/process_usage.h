#pragma once
// What this process has used so far, for the benchmarks' figures.

namespace bench {

struct ProcessUsage {
    double cpuSeconds = 0; // user + system, every thread
    long peakKb = 0;       // peak resident memory
};

ProcessUsage OwnUsage();

} // namespace bench
