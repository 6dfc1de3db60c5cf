// The start-up channel as an animation sees it: the exact lines in order,
// one client only, and a program that never waits, blocks or dies for want
// of a reader.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "env_override.h"
#include "line_socket_client.h"
#include "startup/startup_anim_pipe.h"
#include "temp_dir.h"
#include "win/debug_output.h"

namespace {

using Lines = std::vector<std::string>;

// A private runtime folder, as the program's runtime folder is.
class StartupPipeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::chmod(runtime.File().c_str(), 0700), 0); }
    std::string SocketPath() const { return runtime.File("BVHEICConverter.sock"); }
    // Reads lines until `count` came or the connection ended.
    static Lines Read(LineSocketClient& client, std::size_t count = SIZE_MAX)
    {
        Lines lines;
        while (lines.size() < count) {
            auto line = client.ReadLine();
            if (!line)
                break;
            lines.push_back(*line);
        }
        return lines;
    }

    TempDir runtime;
};

// A socket of someone else's on a name, listening.
int ListenOn(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(fd, 4), 0);
    return fd;
}

void ServicesPart(CStartupAnimPipe& pipe)
{
    pipe.WriteState("服务信息加载中...");
    pipe.WriteProgress(30);
    pipe.WriteState("用户信息加载中...");
    pipe.WriteProgress(60);
}

} // namespace

TEST_F(StartupPipeTest, ClientReadsTheStartUpSequenceExactly)
{
    struct Case {
        const char* what;
        std::function<void(CStartupAnimPipe&)> run;
        Lines expected;
    };
    const Case cases[] = {
        {"window shown at once",
         [](CStartupAnimPipe& p) {
             ServicesPart(p);
             p.WriteProgress(100);
             p.Exit();
         },
         {"state:服务信息加载中...", "progress:30", "state:用户信息加载中...", "progress:60", "progress:100", "exit:"}},
        {"full sequence",
         [](CStartupAnimPipe& p) {
             ServicesPart(p);
             p.WriteState("接口信息加载中...");
             p.WriteProgress(80);
             p.WriteProgress(100);
             p.Exit();
         },
         {"state:服务信息加载中...", "progress:30", "state:用户信息加载中...", "progress:60", "state:接口信息加载中...",
          "progress:80", "progress:100", "exit:"}},
        {"negative progress",
         [](CStartupAnimPipe& p) {
             p.WriteProgress(-5);
             p.WriteProgress(0);
             p.WriteProgress(2147483647);
         },
         {"progress:0", "progress:0", "progress:2147483647"}},
    };
    for (const Case& c : cases) {
        auto pipe = std::make_unique<CStartupAnimPipe>(SocketPath());
        ASSERT_TRUE(pipe->IsValid()) << c.what;
        LineSocketClient client(SocketPath());
        ASSERT_TRUE(client.Connected()) << c.what;
        win::StartDebugCapture();
        c.run(*pipe);
        const std::wstring debug = win::StopDebugCapture();
        pipe.reset(); // the end of the connection ends the transcript: nothing more came
        EXPECT_EQ(Read(client), c.expected) << c.what;
        if (c.expected.back() == "exit:") {
            EXPECT_EQ(debug, L"等待启动动画退出\n动画退出成功\n") << c.what;
        }
    }
}

TEST_F(StartupPipeTest, StateTextIsSentAsUtf8Bytes)
{
    CStartupAnimPipe pipe(SocketPath());
    LineSocketClient client(SocketPath());
    pipe.WriteState("服务信息加载中...");
    const auto line = client.ReadLine();
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->size(), std::string("state:").size() + 24);
}

// Without a reader every write returns at once and is lost; a client that
// comes later gets only what is written after it came.
TEST_F(StartupPipeTest, WritesWithoutClientAreDroppedAndALateClientGetsWhatFollows)
{
    CStartupAnimPipe pipe(SocketPath());
    ServicesPart(pipe);
    pipe.WriteProgress(100);
    LineSocketClient late(SocketPath());
    ASSERT_TRUE(late.Connected());
    pipe.Exit();
    EXPECT_EQ(Read(late, 1), Lines{"exit:"});
}

// A client that quits midway must not take the program with it (a write to
// a closed socket raises SIGPIPE, which would end this test process), and
// nobody takes its place.
TEST_F(StartupPipeTest, ClientLeavingMidwayEndsDeliveryQuietly)
{
    CStartupAnimPipe pipe(SocketPath());
    LineSocketClient client(SocketPath());
    pipe.WriteState("服务信息加载中...");
    EXPECT_EQ(Read(client, 1), Lines{"state:服务信息加载中..."});
    client.Close();
    for (int i = 0; i < 3; ++i)
        pipe.WriteProgress(30 + i);
    pipe.Exit();
    LineSocketClient next(SocketPath());
    EXPECT_FALSE(next.Connected()) << "the one client has been served";
}

TEST_F(StartupPipeTest, OnlyTheFirstClientIsServed)
{
    CStartupAnimPipe pipe(SocketPath());
    LineSocketClient first(SocketPath());
    LineSocketClient waiting(SocketPath()); // queued before the first write
    ASSERT_TRUE(first.Connected());
    pipe.WriteProgress(30);
    LineSocketClient late(SocketPath());
    EXPECT_FALSE(late.Connected());
    EXPECT_EQ(late.ConnectError(), ECONNREFUSED);
    pipe.WriteProgress(60);
    EXPECT_EQ(Read(first, 2), (Lines{"progress:30", "progress:60"}));
    if (waiting.Connected()) {
        EXPECT_EQ(waiting.ReadLine(), std::nullopt) << "a client queued behind the first is dropped unserved";
    }
}

TEST_F(StartupPipeTest, SocketIsPrivateAndRemovedAtTheEnd)
{
    {
        CStartupAnimPipe pipe(SocketPath());
        struct stat st {};
        ASSERT_EQ(::lstat(SocketPath().c_str(), &st), 0);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_FALSE(std::filesystem::exists(SocketPath()));
}

// A socket left by a run that ended without closing it is taken over.
TEST_F(StartupPipeTest, AbandonedSocketFileIsReclaimed)
{
    ::close(ListenOn(SocketPath())); // the file stays, nobody listens
    CStartupAnimPipe pipe(SocketPath());
    ASSERT_TRUE(pipe.IsValid());
    LineSocketClient client(SocketPath());
    pipe.WriteProgress(30);
    EXPECT_EQ(Read(client, 1), Lines{"progress:30"});
}

// A name held by another live socket, or by a file that is no socket, is
// left alone: the writes fail quietly and the other owner keeps its name.
TEST_F(StartupPipeTest, NameTakenByOthersGivesASilentChannel)
{
    struct Case {
        const char* what;
        std::function<int(const std::string&)> take; // a descriptor to close afterwards, or -1
    };
    const Case cases[] = {
        {"a listening socket", [](const std::string& path) { return ListenOn(path); }},
        {"a plain file",
         [](const std::string& path) {
             WriteFile(path, "keep me");
             return -1;
         }},
    };
    for (const Case& c : cases) {
        const int owner = c.take(SocketPath());
        {
            CStartupAnimPipe pipe(SocketPath());
            EXPECT_FALSE(pipe.IsValid()) << c.what;
            ServicesPart(pipe);
            pipe.Exit();
        }
        EXPECT_TRUE(std::filesystem::exists(SocketPath())) << c.what << ": not removed";
        if (owner >= 0) {
            LineSocketClient client(SocketPath());
            EXPECT_TRUE(client.Connected()) << c.what << ": still the owner's";
            ::close(owner);
        } else {
            EXPECT_EQ(ReadFile(SocketPath()), "keep me") << c.what;
        }
        std::filesystem::remove(SocketPath());
    }
}

TEST_F(StartupPipeTest, UnusableNamesGiveASilentChannel)
{
    for (const std::string& name :
         {std::string(), runtime.File("no/such/folder/x.sock"), runtime.File(std::string(200, 'n'))}) {
        CStartupAnimPipe pipe(name);
        EXPECT_FALSE(pipe.IsValid()) << name;
        pipe.WriteProgress(1);
        pipe.Exit();
    }
}

// The program's own channel lives in the runtime folder under its fixed name.
TEST_F(StartupPipeTest, InstanceListensOnTheFixedNameInTheRuntimeFolder)
{
    EnvOverride env("XDG_RUNTIME_DIR", runtime.File());
    ASSERT_EQ(CStartupAnimPipe::DefaultSocketPath(), SocketPath());
    CStartupAnimPipe& pipe = CStartupAnimPipe::GetInstance();
    EXPECT_EQ(&pipe, &CStartupAnimPipe::GetInstance());
    LineSocketClient client(SocketPath());
    ASSERT_TRUE(client.Connected());
    pipe.WriteProgress(30);
    EXPECT_EQ(Read(client, 1), Lines{"progress:30"});
}
