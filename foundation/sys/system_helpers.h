#pragma once
// The user's rights, a restart with administrator rights, a second running
// copy of the program and the network, as the application layer asks them.

#include <functional>
#include <string>
#include <vector>

// The groups that administer a Debian or Fedora system.
inline const std::vector<std::string> ADMIN_GROUPS = {"sudo", "wheel", "admin"};

// The names of the groups the account of the process's real user belongs to
// in the group database (its primary group first); where the account is not
// in the database, the process's own groups.
std::vector<std::string> UserGroupNames();
// True for root and for a member of one of ADMIN_GROUPS.
bool IsAdminAccount(unsigned uid, const std::vector<std::string>& groups);
// IsAdminAccount of the real user and UserGroupNames: an administrator's
// account counts whatever rights the process runs with now.
bool IsUserInAdminGroup();

// How RestartAsAdmin learns whether it runs as root and starts a program
// (argv, no shell; false when it could not start). Empty members are the
// program's own: geteuid() == 0 and StartProgram.
struct ElevationHooks {
    std::function<bool()> isRoot;
    std::function<bool(const std::vector<std::string>&)> launch;
};
// Replaces the hooks (tests record the start); {} restores the defaults.
void SetElevationHooks(ElevationHooks hooks);
// False at once when the process runs as root. Otherwise starts the program
// file again through pkexec, which asks for an administrator's password;
// the only argument it gets is the program's own absolute path. True when
// pkexec was started; this copy goes on running.
bool RestartAsAdmin();

// The systems this program is made for, as os-release names them (ID and
// VERSION_ID): the Debian releases whose packages it builds and runs with.
struct OsRelease {
    const char* id;
    const char* versionId;
};
inline constexpr OsRelease LISTED_OS_RELEASES[] = {{"debian", "12"}, {"debian", "13"}};
inline constexpr const char* OS_RELEASE_PATH = "/etc/os-release";
inline constexpr const char* OS_RELEASE_FALLBACK_PATH = "/usr/lib/os-release";

// False when the running system (from os-release: OS_RELEASE_PATH, else the
// fallback) is one of LISTED_OS_RELEASES; true for every other system and
// when the file cannot be read. The second form reads the file given.
bool IsOsVersionUnlisted();
bool IsOsVersionUnlisted(const std::string& osReleasePath);

// The lock that ActivateRunningInstance holds for a first copy.
inline constexpr const wchar_t* RUNNING_INSTANCE_LOCK = L"BVHEICConverter.exe";
// True when another copy of the program holds RUNNING_INSTANCE_LOCK; its main
// window is then restored and raised. False in the first copy, which then
// holds the lock until it ends.
bool ActivateRunningInstance();

// True when the system has a working default route.
bool IsInternetConnected();
