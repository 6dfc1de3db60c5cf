#pragma once
// The user's rights as the application asks them: whether the account
// administers the system, and a restart of the program with administrator
// rights.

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
