#pragma once
// The load rule of every benchmark: figures taken while other work runs on
// the machine are not results. A run prints the core count and the load
// average at its start and end; when the 1-minute load at the start is
// above kQuietLoad it stops, unless the caller allows a loaded run, and then
// every figure carries the "loaded" mark.

#include <optional>
#include <string>
#include <string_view>

namespace bench {

inline constexpr double kQuietLoad = 1.0;

struct LoadAverage {
    double one = 0, five = 0, fifteen = 0;
};

// The first three fields of /proc/loadavg ("0.52 0.60 0.70 2/345 6789");
// nullopt when they are not three numbers.
std::optional<LoadAverage> ParseLoadAverage(std::string_view text);

enum class LoadVerdict { Quiet, Loaded, Refused };

LoadVerdict JudgeLoad(double oneMinute, bool loadedAllowed);

// What follows every figure of a run with this verdict ("" or " [loaded]").
const char* LoadMark(LoadVerdict verdict);

// The start of a run: prints "cores=N load=1m 5m 15m at the start" on
// standard output and returns the verdict; when it is Refused, the reason
// and the way out are on standard error and the run must stop.
LoadVerdict CheckLoadAtStart(bool loadedAllowed);

// Prints "cores=N load=1m 5m 15m at the end" on standard output.
void PrintLoadAtEnd();

} // namespace bench
