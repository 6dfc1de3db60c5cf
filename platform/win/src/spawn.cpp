#include "win/spawn.h"

#include <fcntl.h>
#include <signal.h>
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

int StartProgram(const std::wstring& program, const std::vector<std::wstring>& arguments)
{
    if (program.empty() || program.front() != L'/')
        return win::SPAWN_FAILED;
    // Everything the child needs is made before the fork.
    std::vector<std::string> texts(arguments.size() + 1);
    if (!ToArgument(program, texts[0]))
        return win::SPAWN_FAILED;
    for (std::size_t i = 0; i < arguments.size(); ++i)
        if (!ToArgument(arguments[i], texts[i + 1]))
            return win::SPAWN_FAILED;
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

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
        const pid_t program = ::fork();
        if (program == 0)
            ExecProgram(argv[0], argv.data(), errorFd);
        if (program < 0)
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
