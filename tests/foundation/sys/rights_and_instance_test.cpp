// The user's rights, the restart through pkexec and a second running copy.

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "base/product.h"
#include "env_override.h"
#include "sys/admin_rights.h"
#include "sys/os_release.h"
#include "sys/running_instance.h"
#include "sys/top_windows.h"
#include "temp_dir.h"
#include "win/errors.h"
#include "win/sync.h"
#include "win/window.h"
#include "win/window_state.h"

namespace fs = std::filesystem;

TEST(SystemHelpers, AdministratorsAreRootAndTheAdminGroups)
{
    struct Case {
        unsigned uid;
        std::vector<std::string> groups;
        bool admin;
    };
    // Admin means uid 0, or a group named exactly sudo, wheel or admin. Names are matched whole
    // and case-sensitively, so "Sudo" and "sudoers" do not count, and a nonzero uid with no groups
    // is not admin.
    const Case cases[] = {
        {0, {}, true},
        {1000, {"users", "sudo"}, true},
        {1000, {"wheel"}, true},
        {1000, {"admin", "video"}, true},
        {1000, {"users", "adm", "staff"}, false}, // "adm" reads logs, it does not administer
        {1000, {"Sudo", "sudoers"}, false},
        {1000, {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAdminAccount(c.uid, c.groups), c.admin) << c.uid << " " << c.groups.size();

    // The live answer reads the account's groups, its primary group first.
    const std::vector<std::string> groups = UserGroupNames();
    ASSERT_FALSE(groups.empty());
    if (const passwd* account = getpwuid(getuid())) {
        const group* primary = getgrgid(account->pw_gid);
        // The primary group must resolve to a name, since the live list is expected to begin with
        // it.
        ASSERT_NE(primary, nullptr);
        EXPECT_EQ(groups.front(), primary->gr_name);
    }
    std::vector<std::string> sorted = groups;
    std::sort(sorted.begin(), sorted.end());
    // After sorting, equal names sit side by side, so adjacent_find catches a group listed twice,
    // such as the primary group also appearing among the supplementary ones.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a group listed twice";
    // The live check must agree with the pure rule applied to this process's uid and groups.
    EXPECT_EQ(IsUserInAdminGroup(), IsAdminAccount(getuid(), groups));
}

TEST(SystemHelpers, RestartAsAdminStartsOnlyThisProgramThroughPkexec)
{
    std::vector<std::vector<std::string>> launched;
    bool launchWorks = true;
    auto record = [&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return launchWorks;
    };
    const std::string self = fs::read_symlink("/proc/self/exe").string();

    // The first hook reports whether the process is already elevated, and the second receives the
    // argv to launch and reports whether it started. While elevated, nothing is launched and the
    // restart reports false.
    SetElevationHooks({[] { return true; }, record});
    EXPECT_FALSE(RestartAsAdmin()) << "already root";
    EXPECT_TRUE(launched.empty());

    SetElevationHooks({[] { return false; }, record});
    EXPECT_TRUE(RestartAsAdmin());
    ASSERT_EQ(launched.size(), 1u);
    // The argv is exactly pkexec and the binary's resolved path, with none of this process's
    // arguments passed on.
    EXPECT_EQ(launched[0], (std::vector<std::string>{"pkexec", self}));
    // When pkexec cannot be started the caller hears so.
    launchWorks = false;
    // The launch is still attempted, so the count grows to 2, but its failure turns into false.
    EXPECT_FALSE(RestartAsAdmin());
    EXPECT_EQ(launched.size(), 2u);

    // The process's own rights decide by default.
    launchWorks = true;
    // A null elevation hook falls back to the effective uid. Non-root launches a third time, while
    // root launches nothing and returns false.
    SetElevationHooks({nullptr, record});
    EXPECT_EQ(RestartAsAdmin(), geteuid() != 0);
    EXPECT_EQ(launched.size(), geteuid() != 0 ? 3u : 2u);
    // Resetting the hooks leaves the defaults in place for whatever runs afterwards.
    SetElevationHooks({});
}

namespace {

// The lock and the window sockets in a folder of the test's own.
struct PrivateRuntime {
    TempDir folder;
    // runtime is declared after folder so the override is made from a folder that already exists.
    // XDG_RUNTIME_DIR then sends the lock and sockets into it.
    EnvOverride runtime{"XDG_RUNTIME_DIR", folder.Path().string()};
};

LRESULT MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A window as the program's main window is found: by class and title.
HWND MakeMainWindow()
{
    // The static local runs its lambda once per process, so repeated calls do not register the
    // class again.
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = MainProc;
        wc.lpszClassName = PRODUCT_WINDOW_CLASS;
        return RegisterClassW(&wc) != FALSE;
    }();
    EXPECT_TRUE(registered);
    return CreateWindowExW(0, PRODUCT_WINDOW_CLASS, PRODUCT_DISPLAY_NAME, 0, nullptr, nullptr);
}

} // namespace

TEST(SystemHelpers, ActivateRunningInstance)
{
    {
        // The first copy: nobody else holds the lock, and now this one does.
        PrivateRuntime runtime;
        // With nobody holding the lock, the call returns false and takes the lock itself. A later
        // CreateMutexW of the same name therefore reports ERROR_ALREADY_EXISTS.
        EXPECT_FALSE(ActivateRunningInstance());
        HANDLE other = CreateMutexW(nullptr, FALSE, RUNNING_INSTANCE_LOCK);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
        CloseHandle(other);
    }
    {
        // A second copy: the other one holds the lock; its main window comes back.
        PrivateRuntime runtime;
        HANDLE first = CreateMutexW(nullptr, FALSE, RUNNING_INSTANCE_LOCK);
        ASSERT_NE(first, nullptr);
        // This time the test is the first holder, so the call below sees the lock taken.
        ASSERT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
        EXPECT_TRUE(ActivateRunningInstance()) << "no window to raise still counts";
        HWND main = MakeMainWindow();
        ASSERT_NE(main, nullptr);
        ShowWindow(main, SW_MINIMIZE);
        // A minimised main window must come back restored, visible, in the foreground and on top
        // of the z-order.
        EXPECT_TRUE(ActivateRunningInstance());
        EXPECT_FALSE(IsIconic(main));
        EXPECT_TRUE(IsWindowVisible(main));
        EXPECT_EQ(GetForegroundWindow(), main);
        EXPECT_EQ(win::WindowZOrder().front(), main);
        DestroyWindow(main);
        CloseHandle(first);
    }
    // The no-argument form and the nullptr form are expected to give the same answer.
    EXPECT_EQ(IsInternetConnected(), IsInternetConnected(nullptr));
}

TEST(SystemHelpers, OsVersionUnlistedUnlessAListedRelease)
{
    TempDir tmp;
    struct Case {
        const char* what;
        const char* osRelease; // null: no file
        bool unlisted;
    } cases[] = {
        {"Debian 12", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\nVERSION_ID=\"12\"\n", false},
        {"Debian 13, single quotes", "ID='debian'\nVERSION_ID='13'\nVERSION_CODENAME=trixie\n", false},
        {"Debian 11", "ID=debian\nVERSION_ID=\"11\"\n", true},
        {"Debian testing (no VERSION_ID)", "ID=debian\nPRETTY_NAME=\"Debian GNU/Linux trixie/sid\"\n", true},
        {"Ubuntu 24.04", "ID=ubuntu\nID_LIKE=debian\nVERSION_ID=\"24.04\"\n", true},
        {"a derivative naming Debian's release", "ID=raspbian\nID_LIKE=debian\nVERSION_ID=\"12\"\n", true},
        {"comments and blank lines", "# generated\n\nID=debian\n#VERSION_ID=11\nVERSION_ID=12\n", false},
        {"a value that does not unquote", "ID=debian\nVERSION_ID=\"12\n", true},
        {"an empty file", "", true},
        {"no file", nullptr, true},
    };
    for (const auto& c : cases) {
        // &c - cases is the case's index, so each case writes its own file, os-release-0 onward.
        // The "no file" case's path is never created.
        const std::string path = tmp.File(std::string("os-release-") + std::to_string(&c - cases));
        if (c.osRelease != nullptr)
            tmp.Put(path.substr(tmp.File().size() + 1), c.osRelease);
        // Here only Debian 12 and 13 are listed, with single or double quotes removed and comment
        // lines skipped. Another ID, even with ID_LIKE=debian, a missing VERSION_ID, an unclosed
        // quote, an empty file or no file all count as unlisted.
        EXPECT_EQ(IsOsVersionUnlisted(path), c.unlisted) << c.what;
    }
    // This machine's answer follows its own file.
    EXPECT_EQ(
        IsOsVersionUnlisted(),
        IsOsVersionUnlisted(std::filesystem::exists(OS_RELEASE_PATH) ? OS_RELEASE_PATH : OS_RELEASE_FALLBACK_PATH));
}
