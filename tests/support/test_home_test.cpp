// The home of its own that every test program runs in (test_home.h).

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "child_process.h"
#include "test_home.h"
#include "win/special_folders.h"
#include "win/utf8.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// An unset variable gives "", and Inside never counts "" as lying inside an absolute folder.
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool Inside(const fs::path& path, const fs::path& folder)
{
    // Both sides are normalised lexically, without touching the disk. lexically_relative gives an
    // empty path when the two cannot be related, and a leading ".." when path lies outside. For
    // example, /tmp/r/home against /tmp/r gives "home" (inside), /tmp/s against /tmp/r gives
    // "../s" (outside), and the folder itself gives "." and counts as inside.
    const fs::path relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
    return !relative.empty() && *relative.begin() != "..";
}

TEST(TestHome, HomeXdgAndProgramDataFoldersLieInAFreshTemporaryFolder)
{
    const fs::path root = Env(testsupport::kTestHomeVariable);
    ASSERT_FALSE(root.empty());
    EXPECT_TRUE(Inside(root, fs::temp_directory_path())) << root;
    // This check runs only when the password database knows the user's real home.
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        EXPECT_FALSE(Inside(root, pw->pw_dir)) << "inside the user's real home " << pw->pw_dir;
    }

    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR", "BVHEIC_DATA_DIR"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Inside(Env(name), root)) << Env(name);
    }
    for (const char* name : {"XDG_DESKTOP_DIR", "XDG_PICTURES_DIR", "XDG_DOCUMENTS_DIR"})
        EXPECT_EQ(std::getenv(name), nullptr) << name;
    EXPECT_TRUE(fs::is_directory(Env("XDG_CONFIG_HOME")));
    struct stat runtime {};
    ASSERT_EQ(::stat(Env("XDG_RUNTIME_DIR").c_str(), &runtime), 0);
    // Only the permission bits are compared; the 0777 mask drops the file-type bits of st_mode.
    EXPECT_EQ(runtime.st_mode & 0777, 0700u);

    // What the program's own folder look-ups give.
    for (const int csidl : {CSIDL_DESKTOPDIRECTORY, CSIDL_MYPICTURES, CSIDL_APPDATA, CSIDL_LOCAL_APPDATA}) {
        SCOPED_TRACE(csidl);
        EXPECT_TRUE(Inside(win::ToUtf8(win::SpecialFolder(csidl)), Env("HOME")));
    }
    EXPECT_TRUE(Inside(win::ToUtf8(win::ProgramDataFolder()), root));
}

TEST(TestHome, EachProgramHasItsOwnFolderGoneAtItsExitAndChildrenKeepTheirParents)
{
    const std::string root = Env(testsupport::kTestHomeVariable);

    // A program a test starts keeps the folders it was given.
    const ToolResult child = RunTool({WITH_TEST_HOME_PATH, "sh", "-c", "echo \"$HOME\""}, 20s);
    ASSERT_EQ(child.status, 0);
    EXPECT_EQ(child.output, Env("HOME") + "\n");

    // A program started from outside a test makes its own, removed at its exit.
    const ToolResult fresh = RunTool({"env", "-u", testsupport::kTestHomeVariable, WITH_TEST_HOME_PATH, "sh", "-c",
                                      "echo \"$BVHEIC_TEST_HOME\"; test -d \"$HOME\" && test -d \"$XDG_RUNTIME_DIR\""},
                                     20s);
    ASSERT_EQ(fresh.status, 0) << fresh.output;
    const std::string other = fresh.output.substr(0, fresh.output.find('\n'));
    ASSERT_FALSE(other.empty());
    EXPECT_NE(other, root);
    // The program has exited once its status is known, so its root must already be removed by
    // then.
    EXPECT_FALSE(fs::exists(other)) << "left behind: " << other;

    // A forked copy that exits (running the static destructors) leaves the folder to its parent.
    const pid_t fork = ::fork();
    ASSERT_GE(fork, 0);
    // std::exit runs the static destructors in the child, TestHome's among them.
    if (fork == 0)
        std::exit(0);
    int status = 0;
    ASSERT_EQ(::waitpid(fork, &status, 0), fork);
    EXPECT_TRUE(fs::is_directory(root)) << "a forked child's exit removed " << root;
}

} // namespace
