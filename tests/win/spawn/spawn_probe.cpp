// A program the spawn tests start: it writes what it was given and how it
// runs to the file named by its first argument, then ends. The file appears
// whole (written beside it, then renamed), so a test can wait for it.
//
// Lines: "arg:<each argument after the file name>", "fd:<each open
// descriptor>", "sid-is-ours:<0|1>", "blocked:<signals blocked>",
// "ignored:<signals ignored>".

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    // argv[2] is the session id of the test, to say whether we left it.
    std::string out;
    for (int i = 3; i < argc; ++i)
        out += std::string("arg:") + argv[i] + "\n";
    DIR* fds = ::opendir("/proc/self/fd");
    if (fds == nullptr)
        return 3;
    const int own = ::dirfd(fds);
    while (dirent* entry = ::readdir(fds)) {
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own)
            continue;
        out += std::string("fd:") + entry->d_name + "\n";
    }
    ::closedir(fds);
    out += std::string("sid-is-ours:") + (std::to_string(::getsid(0)) == argv[2] ? "1" : "0") + "\n";
    sigset_t blocked;
    ::sigprocmask(SIG_BLOCK, nullptr, &blocked);
    int blockedCount = 0;
    int ignoredCount = 0;
    for (int sig = 1; sig < NSIG; ++sig) {
        if (::sigismember(&blocked, sig) == 1)
            ++blockedCount;
        struct sigaction action {};
        if (::sigaction(sig, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
            ++ignoredCount;
    }
    out += "blocked:" + std::to_string(blockedCount) + "\nignored:" + std::to_string(ignoredCount) + "\n";

    const std::string file = argv[1];
    const std::string part = file + ".part";
    FILE* f = std::fopen(part.c_str(), "w");
    if (f == nullptr)
        return 4;
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
    return std::rename(part.c_str(), file.c_str()) == 0 ? 0 : 5;
}
