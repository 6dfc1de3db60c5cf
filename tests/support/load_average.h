#pragma once
// The machine's 1-minute load average, printed beside a measured time so
// that a slow figure can be read against the load it was taken under.

#include <cstdio>

namespace testsupport {

// -1 when /proc/loadavg cannot be read.
inline double LoadAverage()
{
    double load = -1;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = -1;
        std::fclose(f);
    }
    return load;
}

} // namespace testsupport
