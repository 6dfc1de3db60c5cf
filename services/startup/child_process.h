#pragma once
// CChildProcess: one child program, started with an argument vector (no
// shell, an absolute path) and waited for. A start-up animation could be
// run with it; the program does not start one.

#include <sys/types.h>

#include <string>
#include <vector>

class CChildProcess {
public:
    // Start results.
    static constexpr int START_OK = 0;
    static constexpr int START_FAILED = -22;    // refused, or the system could not run it
    static constexpr int START_NOT_FOUND = -23; // no such program

    CChildProcess() = default;
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // The child's standard input, and its standard output and error; -1
    // (the default) leaves it ours.
    void SetStdInput(int fd) { m_input = fd; }
    void SetStdOutput(int fd) { m_output = fd; }

    // Starts `program` (an absolute path) with `arguments`, one element
    // each. Arguments longer than 8192 characters in all are refused. No
    // window is involved here, so `hidden` changes nothing.
    int Start(const std::wstring& program, const std::vector<std::wstring>& arguments, bool hidden);
    // The same: opening a program is running it.
    int StartShell(const std::wstring& program, const std::vector<std::wstring>& arguments, bool hidden);
    // Kills the child (its exit code reads 1 then); true also without one.
    bool Terminate();
    // Waits without limit for the child to end: false without a child,
    // otherwise its exit code (128 + the signal for one a signal ended).
    bool Wait(int& exitCode);
    // Waits for the child, when there is one, and forgets it.
    void WaitAndClose();

private:
    int m_input = -1;
    int m_output = -1;
    pid_t m_pid = -1;
    bool m_ended = false; // reaped: its id may belong to another process now
    bool m_terminated = false;
    int m_exitCode = 0;
};
