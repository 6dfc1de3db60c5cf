/*
 * Makes named pipes, and frees code stuck opening one, so that a test of pipe refusal fails
 * instead of hanging.
 */
#include "named_pipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "wait.h"

namespace testsupport {

void MakeNamedPipe(const std::filesystem::path& path)
{
    // ASSERT_EQ leaves only this void function, so the caller goes on after a failure.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path << ": " << std::strerror(errno);
}

bool WaitForUnblocking(const std::filesystem::path& pipe, const std::function<bool()>& done)
{
    if (WaitFor(done))
        return true;
    ADD_FAILURE() << "blocked on the named pipe " << pipe;
    // A non-blocking open for writing succeeds only when a reader has the pipe open. That reader's
    // open then returns, and the immediate close gives it end of file.
    const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0)
        ::close(writer);
    return false;
}

} // namespace testsupport
