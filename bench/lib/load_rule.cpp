/*
 * Reads /proc/loadavg, takes its first three numbers and judges the one-minute figure against
 * kQuietLoad. CheckLoadAtStart reads, prints the core count and load, judges, and explains a
 * refusal on standard error; PrintLoadAtEnd prints the same line and stays silent when the file
 * cannot be read.
 */
#include "load_rule.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sched.h>
#include <thread>

namespace bench {
namespace {

// Reads one number after any spaces; false when there is none.
bool Number(std::string_view& text, double& value)
{
    // Only spaces are skipped; text that is empty or all spaces has no number.
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return false;
    text.remove_prefix(start);
    // from_chars, not strtod: the figure must not depend on the locale.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A failed parse or a negative value counts as no number.
    if (error != std::errc() || value < 0)
        return false;
    text.remove_prefix(size_t(end - text.data()));
    // The number must end the text or be followed by a space or newline: "0.5x" fails.
    return text.empty() || text.front() == ' ' || text.front() == '\n';
}

std::optional<LoadAverage> ReadLoadAverage()
{
    // An unopened file gives empty text, which the parser turns into nullopt.
    std::ifstream in("/proc/loadavg");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseLoadAverage(text);
}

// The cores this process may run on, as `nproc` counts them.
unsigned Cores()
{
    cpu_set_t set;
    // Falls back to the hardware thread count when the affinity query fails.
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return unsigned(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
}

void PrintLoad(const LoadAverage& load, const char* when)
{
    std::printf("cores=%u load=%.2f %.2f %.2f (1, 5, 15 min) at the %s\n", Cores(), load.one, load.five, load.fifteen,
                when);
    // Flushed at once so the line comes before the run's later output.
    std::fflush(stdout);
}

} // namespace

std::optional<LoadAverage> ParseLoadAverage(std::string_view text)
{
    LoadAverage load;
    if (!Number(text, load.one) || !Number(text, load.five) || !Number(text, load.fifteen))
        return std::nullopt;
    return load;
}

LoadVerdict JudgeLoad(double oneMinute, bool loadedAllowed)
{
    // A load of exactly kQuietLoad still counts as quiet.
    if (oneMinute <= kQuietLoad)
        return LoadVerdict::Quiet;
    return loadedAllowed ? LoadVerdict::Loaded : LoadVerdict::Refused;
}

const char* LoadMark(LoadVerdict verdict) { return verdict == LoadVerdict::Loaded ? " [loaded]" : ""; }

LoadVerdict CheckLoadAtStart(bool loadedAllowed)
{
    const std::optional<LoadAverage> load = ReadLoadAverage();
    // An unreadable load is refused even when a loaded run is allowed.
    if (!load) {
        std::fprintf(stderr, "cannot read the load average from /proc/loadavg\n");
        return LoadVerdict::Refused;
    }
    PrintLoad(*load, "start");
    const LoadVerdict verdict = JudgeLoad(load->one, loadedAllowed);
    if (verdict == LoadVerdict::Refused)
        std::fprintf(stderr,
                     "the 1-minute load is %.2f, above %.1f: other work on this machine would distort the figures.\n"
                     "Wait until it is quiet, or give --loaded to measure anyway with every figure marked loaded.\n",
                     load->one, kQuietLoad);
    else if (verdict == LoadVerdict::Loaded)
        std::printf("the machine is loaded: every figure below is marked [loaded] and is not a result\n");
    return verdict;
}

void PrintLoadAtEnd()
{
    if (const std::optional<LoadAverage> load = ReadLoadAverage())
        PrintLoad(*load, "end");
}

} // namespace bench
