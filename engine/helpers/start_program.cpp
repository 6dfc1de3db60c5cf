#include "helpers/start_program.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

bool StartProgram(std::vector<std::string> argv)
{
    if (argv.empty() || argv.front().empty())
        return false;
    std::vector<char*> args;
    for (std::string& arg : argv)
        args.push_back(arg.data());
    args.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, args.front(), nullptr, nullptr, args.data(), environ) != 0)
        return false;
    // Some programs stay (a file manager, a password prompt): never wait for
    // them on the caller's thread.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}
