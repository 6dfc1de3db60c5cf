// The updater's own checks: a command line that is not exactly the five
// options, each once and well formed, ends it with 2 before it does anything.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "child_process.h"
#include "env_override.h"
#include "path/program_folders.h"
#include "temp_dir.h"
#include "win/utf8.h"

namespace {

std::string Updater()
{
    std::wstring folder;
    EXPECT_TRUE(GetModuleDir(folder));
    return win::ToUtf8(folder + L"TvUp");
}

const std::vector<std::string> kGood = {"/appfile=/opt/bvheic/BVHEICConverter", "/oversea=1", "/ppid=4242",
                                        "/urlbasemain=https://app.example.test/", "/verinfo=366 full"};

} // namespace

TEST(Updater, ChecksItsCommandLineAndRecordsOnlyAGoodOne)
{
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        int exitCode;
    };
    const auto with = [](std::size_t index, const std::string& replacement) {
        std::vector<std::string> a = kGood;
        a[index] = replacement;
        return a;
    };
    auto twice = kGood;
    twice.push_back("/oversea=1");
    auto extra = kGood;
    extra.push_back("/run=/bin/sh");
    const Case cases[] = {
        {"good", kGood, 0},
        {"any order", {kGood[4], kGood[2], kGood[0], kGood[3], kGood[1]}, 0},
        {"nothing", {}, 2},
        {"one missing", std::vector<std::string>(kGood.begin(), kGood.end() - 1), 2},
        {"one twice", twice, 2},
        {"unknown option", extra, 2},
        {"relative program path", with(0, "/appfile=BVHEICConverter"), 2},
        {"process id not a number", with(2, "/ppid=42x"), 2},
        {"process id 0", with(2, "/ppid=0"), 2},
        {"not a web address", with(3, "/urlbasemain=file:///etc/passwd"), 2},
        {"oversea neither 0 nor 1", with(1, "/oversea=yes"), 2},
        {"no /key=value", with(4, "verinfo=366"), 2},
    };
    for (const Case& c : cases) {
        TempDir dir;
        EnvOverride record("BVHEIC_UPDATER_ARGS_FILE", dir.File("args"));
        std::vector<std::string> argv = {Updater()};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        ChildProcess updater(argv, true);
        ASSERT_TRUE(updater.Started()) << c.what;
        EXPECT_EQ(updater.Wait(std::chrono::seconds(60)), c.exitCode) << c.what;
        std::string expected;
        for (const std::string& a : c.arguments)
            expected += a + '\0';
        // It has ended: a file that is not there now never comes.
        EXPECT_EQ(ReadFile(dir / "args"), c.exitCode == 0 ? expected : "") << c.what;
    }
}
