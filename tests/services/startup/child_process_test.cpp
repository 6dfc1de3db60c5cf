// The child-process holder: arguments as elements, its standard streams,
// exit codes, a forced end, and starts that are refused.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "startup/child_process.h"

namespace {

// A pipe whose ends close with the object.
struct Pipe {
    // O_CLOEXEC marks both ends close-on-exec, so an executed program does not inherit them
    // implicitly.
    Pipe() { EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0); }
    ~Pipe()
    {
        CloseRead();
        CloseWrite();
    }
    void CloseRead()
    {
        if (fds[0] >= 0)
            ::close(fds[0]);
        // -1 marks a closed end, so closing twice, and the destructor after an explicit close, do
        // nothing.
        fds[0] = -1;
    }
    void CloseWrite()
    {
        if (fds[1] >= 0)
            ::close(fds[1]);
        fds[1] = -1;
    }
    // Everything until every writer has gone.
    std::string ReadAll()
    {
        std::string out;
        char buffer[256];
        ssize_t n;
        // read returns 0 only after every write end is closed, the test's own copy included. An
        // error (-1) also ends the loop.
        while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
            out.append(buffer, static_cast<std::size_t>(n));
        return out;
    }
    int fds[2] = {-1, -1};
};

} // namespace

TEST(ChildProcess, ArgumentsAndStreamsReachTheProgramAndItsExitCodeComesBack)
{
    Pipe out;
    CChildProcess child;
    child.SetStdOutput(out.fds[1]);
    // With sh -c the word after the script becomes $0 and the rest become $@, each as one element.
    // The space, the semicolon and $HOME must reach printf literally.
    ASSERT_EQ(child.Start(L"/bin/sh", {L"-c", L"printf '%s|' \"$@\"; exit 7", L"sh", L"a b", L"c;d", L"$HOME"}, true),
              CChildProcess::START_OK);
    // The test's own write end must be closed first, or ReadAll would never see end of file.
    out.CloseWrite();
    EXPECT_EQ(out.ReadAll(), "a b|c;d|$HOME|");
    int code = -1;
    ASSERT_TRUE(child.Wait(code));
    EXPECT_EQ(code, 7);
    // The exit code stays readable after the first wait. Only WaitAndClose gives up the process.
    ASSERT_TRUE(child.Wait(code)) << "a second wait reads the same end";
    EXPECT_EQ(code, 7);
    child.WaitAndClose();
    EXPECT_FALSE(child.Wait(code)) << "closed: no process any more";
}

TEST(ChildProcess, StandardInputIsTheGivenOne)
{
    Pipe in, out;
    CChildProcess child;
    child.SetStdInput(in.fds[0]);
    child.SetStdOutput(out.fds[1]);
    // cat copies its input to its output, so the line comes back unchanged, and cat exits 0 at end
    // of input.
    ASSERT_EQ(child.StartShell(L"/bin/cat", {}, false), CChildProcess::START_OK);
    ASSERT_EQ(::write(in.fds[1], "exit:\n", 6), 6);
    in.CloseWrite();
    out.CloseWrite();
    EXPECT_EQ(out.ReadAll(), "exit:\n");
    int code = -1;
    ASSERT_TRUE(child.Wait(code));
    EXPECT_EQ(code, 0);
}

TEST(ChildProcess, TerminateEndsItWithCodeOne)
{
    Pipe in; // held open, so cat would wait for ever
    CChildProcess child;
    child.SetStdInput(in.fds[0]);
    ASSERT_EQ(child.Start(L"/bin/cat", {}, true), CChildProcess::START_OK);
    // cat is blocked reading a pipe that is still open, so only Terminate can end it.
    EXPECT_TRUE(child.Terminate());
    int code = -1;
    ASSERT_TRUE(child.Wait(code));
    EXPECT_EQ(code, 1);
}

TEST(ChildProcess, RefusedStarts)
{
    struct Case {
        const char* what;
        std::wstring program;
        std::vector<std::wstring> arguments;
        int expected;
    };
    // The relative "cat" is refused because no search path is used. 8193 characters are over the
    // limit that the 8192 case below accepts.
    const Case cases[] = {
        {"missing program", L"/nonexistent/animation", {}, CChildProcess::START_NOT_FOUND},
        {"relative path: no search", L"cat", {}, CChildProcess::START_FAILED},
        {"arguments too long", L"/bin/true", {std::wstring(8193, L'a')}, CChildProcess::START_FAILED},
        {"NUL in an argument", L"/bin/true", {std::wstring(L"a\0b", 3)}, CChildProcess::START_FAILED},
    };
    for (const Case& c : cases) {
        CChildProcess child;
        EXPECT_EQ(child.Start(c.program, c.arguments, true), c.expected) << c.what;
        int code = -1;
        EXPECT_FALSE(child.Wait(code)) << c.what << ": nothing started";
        // On a holder that never started, Terminate reports success.
        EXPECT_TRUE(child.Terminate()) << c.what << ": nothing to end";
    }
    CChildProcess limit;
    EXPECT_EQ(limit.Start(L"/bin/true", {std::wstring(8192, L'a')}, true), CChildProcess::START_OK)
        << "8192 characters are allowed";
    limit.WaitAndClose();
}
