#pragma once
// A program the test starts and owns. Its standard input and output are pipes
// held by the test; it is killed when the object goes and also when the test
// process dies, so a failing or crashing test leaves nothing running.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class ChildProcess {
public:
    // Starts argv[0] (looked up in PATH) with the test's environment; its
    // standard error goes to the test's unless `quiet`.
    explicit ChildProcess(const std::vector<std::string>& argv, bool quiet = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    bool WriteLine(const std::string& line);
    // The next line of output without its newline; nullopt when none came
    // within `timeout` or the output ended.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    // Everything the program writes until its output ends, at most `timeout`.
    std::string ReadAll(std::chrono::milliseconds timeout);
    // Waits at most `timeout` for the program to end: its exit code, or 128 +
    // the signal that ended it; nullopt while it still runs.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    // Ends the program (TERM, then KILL if it lingers) and reaps it.
    void Stop();
    // Kills the program at once, as a crash would, and reaps it: true once it has gone.
    bool Kill();

private:
    // Reads what is there into m_pending, waiting until `deadline`; false at the end of output or on time-out.
    bool Fill(std::chrono::steady_clock::time_point deadline);

    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_pending;
    std::optional<int> m_status;
};

struct ToolResult {
    // Exit code as ChildProcess::Wait gives it; -1 when the tool was killed for taking too long.
    int status = -1;
    std::string output;
};

// Runs a command-line tool to its end, killing it after `timeout`.
ToolResult RunTool(const std::vector<std::string>& argv, std::chrono::milliseconds timeout);
