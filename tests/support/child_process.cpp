/*
 * Runs a program whose standard input and output are pipes held by the test, and reaps it within
 * deadlines. The constructor forks and execs; WriteLine writes whole lines to m_in, while ReadLine
 * and ReadAll pull output through Fill into m_pending, so bytes after a newline wait there for the
 * next read. Wait stores the exit status in m_status, and Stop and Kill check it so a program is
 * reaped once; the destructor stops the program before closing the pipes. RunTool puts these
 * together for a tool run to its end.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

ChildProcess::ChildProcess(const std::vector<std::string>& argv, bool quiet)
{
    // An empty argv leaves m_pid at -1: Started() is false and the other methods fail or do
    // nothing.
    if (argv.empty())
        return;
    // Writing to a program that has died must fail the write, not end the test.
    signal(SIGPIPE, SIG_IGN);
    // Everything exec needs is made before fork: the child only calls
    // async-signal-safe functions.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int in[2];
    int out[2];
    // O_CLOEXEC keeps the pipes from leaking into programs this or other children exec; the copies
    // dup2 makes lose the flag, so the child keeps its stdin and stdout.
    if (pipe2(in, O_CLOEXEC) != 0)
        return;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
        // The child asks to be killed when the test process dies; the getppid check covers a
        // parent that died before the request took effect.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        // SIG_IGN survives exec, so the program would otherwise inherit the test's ignored
        // SIGPIPE.
        signal(SIGPIPE, SIG_DFL);
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        if (quiet) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
        }
        // execvp returns only when it fails; 127 is then the status Wait reports.
        execvp(args[0], args.data());
        _exit(127);
    }
    // Closing the child's ends here lets a read of m_out see the end of output once the child
    // closes stdout, and lets the child see end of input once m_in is closed.
    close(in[0]);
    close(out[1]);
    m_in = in[1];
    m_out = out[0];
    if (m_pid < 0) {
        m_pid = -1;
        close(m_in);
        close(m_out);
        m_in = m_out = -1;
    }
}

ChildProcess::~ChildProcess()
{
    Stop();
    if (m_in >= 0)
        close(m_in);
    if (m_out >= 0)
        close(m_out);
}

bool ChildProcess::WriteLine(const std::string& line)
{
    if (m_in < 0)
        return false;
    const std::string data = line + "\n";
    size_t done = 0;
    // A write may take only part of the data, so the rest is retried; EINTR is retried, and any
    // other failure, such as a pipe whose reader has gone, returns false.
    while (done < data.size()) {
        const ssize_t n = write(m_in, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ChildProcess::Fill(Clock::time_point deadline)
{
    if (m_out < 0)
        return false;
    for (;;) {
        // The time left is rounded down to milliseconds; less than 1 ms counts as the deadline
        // passed.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{m_out, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        // A poll answer of 0 is the time-out and a read of 0 bytes is the end of output; each
        // successful call appends one read of at most 4096 bytes.
        if (ready <= 0)
            return false;
        char buf[4096];
        const ssize_t n = read(m_out, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        m_pending.append(buf, static_cast<size_t>(n));
        return true;
    }
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // A last line without a newline stays in m_pending: ReadLine then returns nullopt and
        // ReadAll can still collect that text.
        if (const size_t eol = m_pending.find('\n'); eol != std::string::npos) {
            std::string line = m_pending.substr(0, eol);
            m_pending.erase(0, eol + 1);
            return line;
        }
        if (!Fill(deadline))
            return std::nullopt;
    }
}

std::string ChildProcess::ReadAll(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    // Reads until the output ends or the deadline passes, then moves everything out, leaving
    // m_pending empty.
    while (Fill(deadline)) {
    }
    return std::exchange(m_pending, std::string());
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout)
{
    // A known status is returned without another waitpid. Example: exit(3) gives 3; death by
    // SIGKILL (9) gives 137.
    if (m_status || m_pid <= 0)
        return m_status;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return m_status;
        }
        if (r < 0 && errno != EINTR)
            return std::nullopt;
        if (Clock::now() >= deadline)
            return std::nullopt;
        // Polls every 5 ms instead of blocking, so the timeout is kept.
        std::this_thread::sleep_for(5ms);
    }
}

void ChildProcess::Stop()
{
    if (m_pid <= 0 || m_status)
        return;
    kill(m_pid, SIGTERM);
    // The program gets 2 s to end after TERM, then KILL and up to 5 s more.
    if (!Wait(2s)) {
        kill(m_pid, SIGKILL);
        Wait(5s);
    }
}

bool ChildProcess::Kill()
{
    // A program already reaped answers true; one never started answers false.
    if (m_pid <= 0 || m_status)
        return m_status.has_value();
    kill(m_pid, SIGKILL);
    return Wait(60s).has_value();
}

ToolResult RunTool(const std::vector<std::string>& argv, std::chrono::milliseconds timeout)
{
    ChildProcess tool(argv);
    ToolResult result;
    if (!tool.Started())
        return result;
    result.output = tool.ReadAll(timeout);
    // Output ended: the tool is done or about to be.
    if (const std::optional<int> status = tool.Wait(1s))
        result.status = *status;
    return result;
}
