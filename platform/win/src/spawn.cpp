#include "win/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "win/utf8.h"

extern char** environ;

namespace {

struct HookSlot {
    std::mutex lock;
    win::SpawnHook hook;
};

HookSlot& Slot()
{
    static HookSlot slot;
    return slot;
}

int CodeOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return win::SPAWN_NOT_FOUND;
    case EACCES:
    case EPERM:
        return win::SPAWN_ACCESS_DENIED;
    default:
        return win::SPAWN_FAILED;
    }
}

// The text as the system takes it; false when a NUL would cut it short.
bool ToArgument(const std::wstring& text, std::string& out)
{
    if (text.find(L'\0') != std::wstring::npos)
        return false;
    out = win::ToUtf8(std::wstring_view(text));
    return true;
}

void WriteError(int fd, int error)
{
    ssize_t n;
    do {
        n = ::write(fd, &error, sizeof error);
    } while (n < 0 && errno == EINTR);
}

// The grandchild, between fork and exec: only calls that are safe after a
// fork of a threaded process. Reports the exec's failure through `errorFd`
// (closed on exec, so a start reads as the end of the pipe).
[[noreturn]] void ExecProgram(const char* path, char* const argv[], int errorFd)
{
    sigset_t none;
    sigemptyset(&none);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig)
        ::sigaction(sig, &byDefault, nullptr); // fails harmlessly for KILL, STOP and the reserved ones
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Every descriptor but the standard three and the error pipe.
    ::close_range(3, static_cast<unsigned>(errorFd - 1), 0);
    ::close_range(static_cast<unsigned>(errorFd + 1), ~0U, 0);
    ::execve(path, argv, environ);
    WriteError(errorFd, errno);
    ::_exit(127);
}

// The program's path and its arguments as the system takes them; false for
// a path that is not absolute or a text with a NUL in it.
class ArgumentVector {
public:
    bool Make(const std::wstring& program, const std::vector<std::wstring>& arguments)
    {
        if (program.empty() || program.front() != L'/')
            return false;
        m_texts.assign(arguments.size() + 1, std::string());
        if (!ToArgument(program, m_texts[0]))
            return false;
        for (std::size_t i = 0; i < arguments.size(); ++i)
            if (!ToArgument(arguments[i], m_texts[i + 1]))
                return false;
        m_argv.clear();
        for (std::string& text : m_texts)
            m_argv.push_back(text.data());
        m_argv.push_back(nullptr);
        return true;
    }
    char* const* Argv() const { return m_argv.data(); }

private:
    std::vector<std::string> m_texts;
    std::vector<char*> m_argv;
};

int StartProgram(const std::wstring& program, const std::vector<std::wstring>& arguments)
{
    // Everything the child needs is made before the fork.
    ArgumentVector argv;
    if (!argv.Make(program, arguments))
        return win::SPAWN_FAILED;

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return win::SPAWN_FAILED;
    // Above the standard three, so that closing "all others" keeps it.
    const int errorFd = ::fcntl(pipeFds[1], F_DUPFD_CLOEXEC, 3);
    ::close(pipeFds[1]);
    if (errorFd < 0) {
        ::close(pipeFds[0]);
        return win::SPAWN_FAILED;
    }

    // Two forks: the middle process makes the new session and ends at once,
    // so the program is no child of ours and lives on when we end.
    const pid_t middle = ::fork();
    if (middle == 0) {
        ::close(pipeFds[0]);
        ::setsid();
        // _Fork: no fork handlers run, which is what is safe in a child of
        // a threaded process.
        const pid_t grandchild = ::_Fork();
        if (grandchild == 0)
            ExecProgram(argv.Argv()[0], argv.Argv(), errorFd);
        if (grandchild < 0)
            WriteError(errorFd, errno);
        ::_exit(0);
    }
    ::close(errorFd);
    if (middle < 0) {
        const int error = errno;
        ::close(pipeFds[0]);
        return CodeOf(error);
    }
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    // Nothing to read: the exec succeeded and closed the pipe.
    int error = 0;
    ssize_t n;
    do {
        n = ::read(pipeFds[0], &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    ::close(pipeFds[0]);
    if (n == 0)
        return win::SPAWN_STARTED;
    return n == static_cast<ssize_t>(sizeof error) ? CodeOf(error) : win::SPAWN_FAILED;
}

} // namespace

namespace win {

int SpawnChild(const std::wstring& program, const std::vector<std::wstring>& arguments, int input, int output,
               pid_t& pid)
{
    ArgumentVector argv;
    if (!argv.Make(program, arguments))
        return EINVAL;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    if (input >= 0)
        ::posix_spawn_file_actions_adddup2(&actions, input, 0);
    if (output >= 0) {
        ::posix_spawn_file_actions_adddup2(&actions, output, 1);
        ::posix_spawn_file_actions_adddup2(&actions, output, 2);
    }
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int error = ::posix_spawn(&pid, argv.Argv()[0], &actions, &attributes, argv.Argv(), environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    return error;
}

int SpawnDetached(const std::wstring& program, const std::vector<std::wstring>& arguments)
{
    SpawnHook hook;
    {
        std::lock_guard<std::mutex> guard(Slot().lock);
        hook = Slot().hook;
    }
    return hook ? hook(program, arguments) : StartProgram(program, arguments);
}

SpawnHook SetSpawnHook(SpawnHook hook)
{
    std::lock_guard<std::mutex> guard(Slot().lock);
    SpawnHook previous = std::move(Slot().hook);
    Slot().hook = std::move(hook);
    return previous;
}

} // namespace win
