// Starting a program that outlives us: the exact arguments, no shell, a
// session of its own, nothing of ours inherited, and the shell-style codes.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "wait.h"
#include "win/module.h"
#include "win/spawn.h"
#include "win/utf8.h"

namespace {

// The probe's full path: the module folder joined, by plain concatenation, with the probe's name.
std::wstring Probe() { return win::ModuleFolder() + L"spawn_probe"; }

// Collects the rest of each line that starts with `prefix`, in report order. A report with no such
// line gives an empty vector, which the tests compare directly; for "fd:0\nfd:1\n" and "fd:" the
// result is {"0", "1"}.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(prefix))
            found.push_back(line.substr(prefix.size()));
    return found;
}

// Starts the probe with `arguments` and waits for its report.
std::string RunProbe(const TempDir& dir, const std::vector<std::wstring>& arguments)
{
    const std::filesystem::path report = dir / "report.txt";
    // The probe takes its first argument as the report path and its second as our session id,
    // which it compares with its own for the sid-is-ours line. The test's own arguments follow and
    // come back as the arg: lines.
    std::vector<std::wstring> all = {WidePath(report), std::to_wstring(::getsid(0))};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // Only a value above 32 counts as started. The wait below still runs when this check fails,
    // and it then ends with the probe-never-reported message.
    EXPECT_GT(win::SpawnDetached(Probe(), all), 32);
    // The report exists only once the probe has renamed its finished .part file, so seeing it
    // means the whole text can be read.
    EXPECT_TRUE(testsupport::WaitFor([&] { return std::filesystem::exists(report); })) << "the probe never reported";
    return ReadFile(report);
}

} // namespace

// Each argument arrives as one element, exactly: what a shell would read as
// quotes, separators, variables or globs stays text.
TEST(Spawn, ArgumentsArriveExactlyWithoutAShell)
{
    TempDir dir;
    // The empty string checks that an empty argument stays its own element rather than being
    // dropped. The last non-ASCII one checks that wide text reaches the probe as UTF-8.
    const std::vector<std::wstring> arguments = {
        L"/appfile=/opt/my app/prog", L"/verinfo=\"quoted\" ; rm -rf ~", L"$(id) `id` $HOME *", L"", L"版本 1.2", L"-x",
    };
    const std::string report = RunProbe(dir, arguments);
    std::vector<std::string> expected;
    for (const std::wstring& a : arguments)
        expected.push_back(win::ToUtf8(a));
    EXPECT_EQ(LinesStartingWith(report, "arg:"), expected);
}

// The program keeps only the standard descriptors, leaves our session and
// starts with no signal blocked or ignored, whatever the starting thread had.
TEST(Spawn, ProgramInheritsNothingButTheStandardDescriptors)
{
    TempDir dir;
    // Opened without O_CLOEXEC, so only the spawn itself can keep it out of the probe, whose
    // descriptor list must be exactly 0, 1 and 2.
    const int leaked = ::open(dir.File().c_str(), O_RDONLY); // deliberately not close-on-exec
    ASSERT_GE(leaked, 0);
    // SIGPIPE is ignored and SIGUSR1 blocked on this thread before the spawn. The probe must still
    // report zero of each, so the spawn has to reset both the dispositions and the mask.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ::sigaction(SIGPIPE, &ignore, &previous);
    sigset_t blockUsr1, oldMask;
    sigemptyset(&blockUsr1);
    sigaddset(&blockUsr1, SIGUSR1);
    ::pthread_sigmask(SIG_BLOCK, &blockUsr1, &oldMask);

    // Our state is restored only after the report has arrived, so it is in place for the whole
    // spawn.
    const std::string report = RunProbe(dir, {});

    ::pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
    ::sigaction(SIGPIPE, &previous, nullptr);
    ::close(leaked);
    EXPECT_EQ(LinesStartingWith(report, "fd:"), (std::vector<std::string>{"0", "1", "2"}));
    // The probe compares getsid(0) with the session id we passed, so 0 means it runs in another
    // session.
    EXPECT_EQ(LinesStartingWith(report, "sid-is-ours:"), std::vector<std::string>{"0"});
    EXPECT_EQ(LinesStartingWith(report, "blocked:"), std::vector<std::string>{"0"});
    EXPECT_EQ(LinesStartingWith(report, "ignored:"), std::vector<std::string>{"0"});
}

TEST(Spawn, FailuresGiveTheShellCodes)
{
    TempDir dir;
    dir.Put("plain.txt", "not a program\n");
    dir.Put("garbage", "\x01\x02\x03 no format a system runs\n");
    ::chmod(dir.File("garbage").c_str(), 0755);
    struct Case {
        const char* what;
        std::wstring program;
        std::vector<std::wstring> arguments;
        int expected;
    };
    // Each case must return its code and start nothing. A relative name such as true is not looked
    // up in PATH, and an argument holding a NUL is refused rather than cut short.
    const Case cases[] = {
        {"missing program", dir.W("TvUp"), {}, win::SPAWN_NOT_FOUND},
        {"missing folder", dir.W("no/such/TvUp"), {}, win::SPAWN_NOT_FOUND},
        {"file without run rights", dir.W("plain.txt"), {}, win::SPAWN_ACCESS_DENIED},
        {"a folder", dir.W(""), {}, win::SPAWN_ACCESS_DENIED},
        {"no known format", dir.W("garbage"), {}, win::SPAWN_FAILED},
        {"relative path: no search", L"true", {}, win::SPAWN_FAILED},
        {"empty path", L"", {}, win::SPAWN_FAILED},
        {"NUL in an argument", Probe(), {std::wstring(L"a\0b", 3)}, win::SPAWN_FAILED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win::SpawnDetached(c.program, c.arguments), c.expected) << c.what;
}

TEST(Spawn, HookRecordsInsteadOfStarting)
{
    TempDir dir;
    std::vector<std::pair<std::wstring, std::vector<std::wstring>>> calls;
    // While a hook is set, SpawnDetached hands it the program and arguments and returns its value.
    // The probe never starts, so no report is awaited.
    win::SetSpawnHook([&](const std::wstring& program, const std::vector<std::wstring>& arguments) {
        calls.emplace_back(program, arguments);
        return 7;
    });
    const int code = win::SpawnDetached(Probe(), {WidePath(dir / "report.txt"), L"0"});
    // Setting a null hook removes the current one and returns it; here that must be the recorder.
    // This also gives later tests normal spawning again.
    EXPECT_TRUE(static_cast<bool>(win::SetSpawnHook(nullptr))) << "the recorder was the hook in place";
    EXPECT_EQ(code, 7) << "the hook's answer is returned";
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, Probe());
    EXPECT_EQ(calls[0].second, (std::vector<std::wstring>{WidePath(dir / "report.txt"), L"0"}));
}
