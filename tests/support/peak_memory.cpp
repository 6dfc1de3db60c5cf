/*
 * Runs a piece of work in a forked child, which sends back through a pipe "growth cpu", a line
 * feed, and the work's outcome. The parent reads to end of file, reaps the child and parses the
 * first line. A pipe or fork failure, an abnormal exit or a malformed report gives nullopt.
 */
#include "peak_memory.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// On Linux, ru_maxrss is the resident set's high-water mark in kilobytes, and it never falls.
long MaxRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long CpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User and system time, each cut to whole milliseconds: 1 s and 2500 µs give 1002.
    const auto ms = [](const timeval& t) { return long(t.tv_sec) * 1000 + long(t.tv_usec) / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The child's current resident set (the high-water mark at the fork is the
// parent's, which may lie well above it).
long CurrentRssKb()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    // statm counts pages, so with 4096-byte pages, 300 resident pages give 1200 KB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

std::optional<PeakUse> MeasurePeakInChild(const std::function<std::string()>& work)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return std::nullopt;
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        close(pipeEnds[0]);
        const long start = std::max(CurrentRssKb(), 0L);
        const long markBefore = MaxRssKb();
        const long cpuBefore = CpuMs();
        const std::string outcome = work();
        const long cpu = CpuMs() - cpuBefore;
        const long markAfter = MaxRssKb();
        // A mark that did not move says the peak stayed below the parent's.
        const long growth = markAfter > markBefore ? markAfter - start : 0;
        const std::string report = std::to_string(growth) + " " + std::to_string(cpu) + "\n" + outcome;
        for (size_t done = 0; done < report.size();) {
            const ssize_t n = write(pipeEnds[1], report.data() + done, report.size() - done);
            if (n <= 0)
                break;
            done += size_t(n);
        }
        // _exit skips static destructors and atexit handlers, so the child neither tears down the
        // test framework nor flushes stdio buffers copied from the parent.
        _exit(0);
    }
    // The parent's copy of the write end must be closed, or read would never see end of file.
    close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        text.append(buffer, size_t(n));
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const size_t newline = text.find('\n');
    // A crash or a kill leaves WIFEXITED false, so nullopt is returned whatever text arrived.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || newline == std::string::npos)
        return std::nullopt;
    const size_t space = text.find(' ');
    if (space == std::string::npos || space > newline)
        return std::nullopt;
    // The outcome is everything after the first line feed, so it may hold line feeds of its own.
    return PeakUse{std::stol(text.substr(0, space)), text.substr(newline + 1), std::stol(text.substr(space + 1))};
}
