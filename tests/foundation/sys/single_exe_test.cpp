#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <thread>

#include "env_override.h"
#include "sys/single_exe.h"
#include "temp_dir.h"
#include "test_window.h"
#include "text/convert.h"
#include "wait.h"

extern char** environ;

using namespace std::chrono_literals;

namespace {

// Locks and window sockets go to a private folder of the test.
struct PrivateRuntime {
    TempDir folder;
    EnvOverride runtime{"XDG_RUNTIME_DIR", folder.Path().string()};
};

std::wstring UniqueName(const wchar_t* stem) { return stem + std::to_wstring(::getpid()); }

struct ManualClock {
    ManualClock() { win::UseManualClock(true); }
    ~ManualClock() { win::UseManualClock(false); }
};

} // namespace

TEST(SingleInstance, OneHolderAtATime)
{
    PrivateRuntime runtime;
    const std::wstring name = UniqueName(L"MUTEX_Test");
    CSingleExe first(name, L"NoSuchClass", L"No such title");
    EXPECT_TRUE(first.Check());
    EXPECT_TRUE(first.Check()); // again: closes its own handle first
    EXPECT_NE(first.GetHandle(), nullptr);

    CSingleExe second(name, L"NoSuchClass", L"No such title");
    second.SetActivate(false);
    EXPECT_FALSE(second.Check());
    EXPECT_NE(second.GetHandle(), nullptr); // kept while it lives, as on Windows

    EXPECT_TRUE(first.Release());
    EXPECT_EQ(first.GetHandle(), nullptr);
    second.CloseMutex();
    CSingleExe third(name, L"", L"");
    EXPECT_TRUE(third.Check()); // a start after the release is accepted

    // Init lets go of a held mutex rather than forgetting it.
    third.SetWndTitle(L"kept");
    third.Init();
    EXPECT_EQ(third.GetHandle(), nullptr);
    EXPECT_EQ(third.GetMutexName(), L"");
    EXPECT_EQ(third.GetWndTitle(), L"kept");
    EXPECT_EQ(third.GetTimeout(), 120000u);
    CSingleExe fourth(name, L"", L"");
    EXPECT_TRUE(fourth.Check());

    // Someone else's file in our way cannot block us: the folder is ours alone.
    EXPECT_EQ(win::RuntimeFolder(), runtime.folder.Path().string());
    ::chmod(runtime.folder.Path().c_str(), 0755);
    EXPECT_NE(win::RuntimeFolder(), runtime.folder.Path().string());
    ::chmod(runtime.folder.Path().c_str(), 0700);
}

TEST(SingleInstance, FindWindowWaitTiming)
{
    EXPECT_EQ(FindWindowWait(L"NoSuchClass", L"x", 0), nullptr); // one attempt, no pause

    wintest::Handler handler;
    HWND hwnd = wintest::MakeWindow(&handler, nullptr, L"findable");
    EXPECT_EQ(FindWindowWait(L"", L"findable", 0), hwnd);   // empty class: any
    EXPECT_EQ(FindWindowWait(L"TestWindow", L"", 0), hwnd); // empty title: any
    DestroyWindow(hwnd);

    // A wrap of the tick count neither ends the wait early nor stretches it.
    ManualClock clock;
    const DWORD now = GetTickCount();
    win::AdvanceTestClock(static_cast<DWORD>(0xFFFFFF00u - now));
    ASSERT_EQ(GetTickCount(), 0xFFFFFF00u);
    // Not early: 599 ms on, across the wrap, it still looks, and finds a
    // window that comes only then. The clock moves once the search has begun.
    // (Each wait below has read the clock once, its start, before the clock
    // moves: a start taken after the move would hide a wait that ends early
    // or late.)
    const auto hasStarted = [reads = win::ManualClockReads()] { return win::ManualClockReads() > reads; };
    auto late = std::async(std::launch::async, [&] { return FindWindowWait(L"", L"late", 600); });
    ASSERT_TRUE(testsupport::WaitFor(hasStarted));
    win::AdvanceTestClock(300);
    win::AdvanceTestClock(299);
    HWND lateWindow = wintest::MakeWindow(&handler, nullptr, L"late");
    ASSERT_TRUE(wintest::Ready(late, testsupport::kWaitBound));
    EXPECT_EQ(late.get(), lateWindow);
    DestroyWindow(lateWindow);
    // Not stretched: once 600 ms have passed across the wrap, it gives up.
    win::AdvanceTestClock(static_cast<DWORD>(0xFFFFFF00u - GetTickCount()));
    const auto searching = [reads = win::ManualClockReads()] { return win::ManualClockReads() > reads; };
    auto missing = std::async(std::launch::async, [&] { return FindWindowWait(L"NoSuchClass", L"x", 600); });
    ASSERT_TRUE(testsupport::WaitFor(searching));
    win::AdvanceTestClock(600);
    const bool gaveUp = wintest::Ready(missing, testsupport::kWaitBound);
    if (!gaveUp)
        win::AdvanceTestClock(0x7FFFFFFF); // let it end, so that the test fails instead of hanging
    EXPECT_TRUE(gaveUp);
    EXPECT_EQ(missing.get(), nullptr);
}

TEST(SingleInstance, ForceForegroundWindow)
{
    wintest::Handler handler;
    HWND other = wintest::MakeWindow(&handler, nullptr, L"other");
    HWND minimised = wintest::MakeWindow(&handler, nullptr, L"minimised");
    HWND hidden = wintest::MakeWindow(&handler, nullptr, L"hidden");
    SetForegroundWindow(other);
    ShowWindow(minimised, SW_MINIMIZE);
    ShowWindow(hidden, SW_HIDE);
    win::TakeThreadInputCalls();

    for (HWND w : {minimised, hidden}) {
        ForceForegroundWindow(w);
        SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
        EXPECT_FALSE(IsIconic(w));
        EXPECT_TRUE(IsWindowVisible(w));
        EXPECT_EQ(GetForegroundWindow(), w);
        EXPECT_EQ(win::WindowZOrder().front(), w);
    }
    // The foreground was this thread's: no input attachment.
    EXPECT_TRUE(win::TakeThreadInputCalls().empty());

    // A foreground window of another thread: attach, raise, detach.
    std::atomic<bool> stop{false};
    std::atomic<HWND> foreign{nullptr};
    std::thread owner([&] {
        wintest::Handler h;
        HWND w = wintest::MakeWindow(&h, nullptr, L"foreign");
        SetForegroundWindow(w);
        foreign = w;
        testsupport::WaitFor([&] { return stop.load(); });
        DestroyWindow(w);
    });
    ASSERT_TRUE(testsupport::WaitFor([&] { return foreign.load() != nullptr; }));
    ForceForegroundWindow(other);
    auto calls = win::TakeThreadInputCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].doAttach);
    EXPECT_FALSE(calls[1].doAttach);
    EXPECT_EQ(GetForegroundWindow(), other);

    // Attaching fails: still raised, no detach.
    SetForegroundWindow(foreign);
    win::FailThreadInput(true);
    ForceForegroundWindow(minimised);
    win::FailThreadInput(false);
    calls = win::TakeThreadInputCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].doAttach);
    EXPECT_EQ(GetForegroundWindow(), minimised);
    stop = true;
    owner.join();
    for (HWND w : {other, minimised, hidden})
        DestroyWindow(w);
}

namespace {

// The second start of SecondProcessIsRefused runs in a process of its own:
// this program, started again with BVHEIC_SINGLE_CHILD set, makes it before
// any test runs and ends with 0 when it was refused.
class SecondStartInAChild : public ::testing::Environment {
public:
    void SetUp() override
    {
        const char* name = std::getenv("BVHEIC_SINGLE_CHILD");
        if (name == nullptr)
            return;
        CSingleExe second(Utf8ToUnicode(std::string(name)), L"TestWindow", L"Single instance main");
        second.SetTimeout(3000);
        std::_Exit(second.Check() ? 1 : 0);
    }
};
const auto* const kSecondStartInAChild = ::testing::AddGlobalTestEnvironment(new SecondStartInAChild);

} // namespace

namespace {

// A second start in a process of its own is refused and raises the first
// instance's window, wherever the runtime folder is.
void ExpectSecondProcessRefused()
{
    const std::wstring name = UniqueName(L"MUTEX_TwoProcesses");
    CSingleExe first(name, L"TestWindow", L"Single instance main");
    ASSERT_TRUE(first.Check());
    wintest::Handler handler;
    HWND main = wintest::MakeWindow(&handler, nullptr, L"Single instance main");
    ShowWindow(main, SW_MINIMIZE);

    EnvOverride child("BVHEIC_SINGLE_CHILD", UnicodeToUtf8(name));
    char exe[] = "/proc/self/exe";
    char filter[] = "--gtest_filter=SingleInstance.SecondProcessIsRefused";
    char* argv[] = {exe, filter, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, exe, nullptr, nullptr, argv, environ), 0);

    // Serve the second start's requests while waiting for it to end.
    int status = -1;
    const bool ended = testsupport::PumpUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second start was not refused";
    // It raised and restored the first instance's window.
    EXPECT_FALSE(IsIconic(main));
    EXPECT_EQ(GetForegroundWindow(), main);
    EXPECT_EQ(win::WindowZOrder().front(), main);
    DestroyWindow(main);
}

} // namespace

TEST(SingleInstance, SecondProcessIsRefused)
{
    PrivateRuntime runtime;
    ExpectSecondProcessRefused();
}

// Without a session runtime folder the lock lives in a private folder of
// the temporary folder, never in the home (where the web engine's sandbox
// may write): each start finds it by name. A name another user took keeps
// nobody from starting: the run makes a folder of a new name instead.
TEST(SingleInstance, OtherUsersCannotKeepTheProgramFromStarting)
{
    TempDir shared;
    TempDir home;
    EnvOverride tmp("TMPDIR", shared.File());
    EnvOverride noRuntime("XDG_RUNTIME_DIR", "");
    EnvOverride own("HOME", home.File());
    const std::string named = shared.File("bvheic-runtime-" + std::to_string(::getuid()));
    EXPECT_EQ(win::RuntimeFolder(), named);
    struct stat st {};
    ASSERT_EQ(::lstat(named.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_FALSE(std::filesystem::exists(home.Path() / ".cache")) << "nothing of the runtime lives in the home";
    ExpectSecondProcessRefused(); // the second process finds the same lock

    // A name that is not a private folder of ours is never used.
    std::filesystem::remove_all(named);
    ASSERT_EQ(::mkdir(named.c_str(), 0777), 0);
    ::chmod(named.c_str(), 0777);
    const std::string instead = win::RuntimeFolder();
    ASSERT_FALSE(instead.empty());
    EXPECT_NE(instead, named);
    EXPECT_EQ(instead.rfind(named + "-", 0), 0u) << instead;
    ASSERT_EQ(::lstat(instead.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(win::RuntimeFolder(), instead) << "the same folder for the whole run";
    CSingleExe alone(UniqueName(L"MUTEX_NoLock"), L"", L"");
    EXPECT_TRUE(alone.Check());
}

// A FIND from another instance is answered from this process's windows
// alone: asking further instances in turn would let one that is slow to
// answer stall every start behind it.
TEST(SingleInstance, FindIsAnsweredFromOwnWindowsOnly)
{
    PrivateRuntime runtime;
    CSingleExe first(UniqueName(L"MUTEX_Find"), L"", L"");
    ASSERT_TRUE(first.Check()); // now answering on its socket

    // Another instance, which notes whether anyone asks it.
    const std::string other = runtime.folder.File("bvheic-windows-0.sock");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, other.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 8), 0);

    // Ask this process, as a second start would, for a window it does not have.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    address = {};
    address.sun_family = AF_UNIX;
    const std::string own = runtime.folder.File("bvheic-windows-" + std::to_string(::getpid()) + ".sock");
    std::strcpy(address.sun_path, own.c_str());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string request = "FIND 4e6f53756368436c617373 -\n"; // class "NoSuchClass", any title
    ASSERT_EQ(::write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
    // Serve the other instance's socket while the answer comes.
    bool asked = false;
    std::string answer;
    char c = 0;
    pollfd waits[2] = {{fd, POLLIN, 0}, {listener, POLLIN, 0}};
    while (answer.empty() || answer.back() != '\n') {
        ASSERT_GT(::poll(waits, 2, static_cast<int>(std::chrono::milliseconds(testsupport::kWaitBound).count())), 0);
        if ((waits[1].revents & POLLIN) != 0) {
            asked = true;
            const int peer = ::accept(listener, nullptr, nullptr);
            if (peer >= 0) {
                ::write(peer, "0\n", 2);
                ::close(peer);
            }
        }
        if ((waits[0].revents & (POLLIN | POLLHUP)) != 0) {
            if (::read(fd, &c, 1) != 1)
                break;
            answer.push_back(c);
        }
    }
    ::close(fd);
    ::close(listener);
    EXPECT_EQ(answer, "0\n");
    EXPECT_FALSE(asked) << "the request was passed on to another instance";
}
