/*
 * Runs one child through win::SpawnChild and tracks its process id, whether it was reaped, whether
 * this object killed it, and its cached exit code. Start resets that state, Wait reaps once and
 * reuses the code, and WaitAndClose forgets the id.
 */
#include "startup/child_process.h"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>

#include "win/spawn.h"

namespace {

constexpr std::size_t kMaxArgumentChars = 8192;

} // namespace

int CChildProcess::Start(const std::wstring& program, const std::vector<std::wstring>& arguments, bool)
{
    // As long as a command line of blank-separated arguments would be.
    std::size_t length = 0;
    for (const std::wstring& argument : arguments)
        length += argument.size() + 1;
    // Each argument counts one extra character for its separator, so the limit is 8193: arguments
    // of 4095 and 4096 characters give 4096 + 4097 = 8193 and are accepted.
    if (length > kMaxArgumentChars + 1)
        return START_FAILED;
    pid_t pid = -1;
    const int error = win::SpawnChild(program, arguments, m_input, m_output, pid);
    if (error != 0)
        return error == ENOENT || error == ENOTDIR ? START_NOT_FOUND : START_FAILED;
    m_pid = pid;
    m_ended = false;
    m_terminated = false;
    return START_OK;
}

int CChildProcess::StartShell(const std::wstring& program, const std::vector<std::wstring>& arguments, bool hidden)
{
    return Start(program, arguments, hidden);
}

bool CChildProcess::Terminate()
{
    if (m_pid < 0 || m_ended)
        return true;
    if (::kill(m_pid, SIGKILL) != 0)
        return false;
    m_terminated = true;
    return true;
}

bool CChildProcess::Wait(int& exitCode)
{
    if (m_pid < 0)
        return false;
    if (!m_ended) {
        int status = 0;
        pid_t got;
        do {
            got = ::waitpid(m_pid, &status, 0);
        } while (got < 0 && errno == EINTR);
        if (got != m_pid)
            return false;
        m_ended = true;
        // A child killed by Terminate reads 1; one ended by another signal, such as 15, reads 128
        // + 15 = 143.
        if (m_terminated)
            m_exitCode = 1;
        else
            m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    exitCode = m_exitCode;
    return true;
}

void CChildProcess::WaitAndClose()
{
    int ignored = 0;
    Wait(ignored);
    m_pid = -1;
    m_ended = false;
}
