/*
 * Gathers the real user's group names from the group database, or else the process's groups, and
 * matches them against ADMIN_GROUPS. RestartAsAdmin copies the hooks under g_hooksLock, then
 * starts pkexec on the program file found through /proc/self/exe. The launch runs outside the
 * lock.
 */
#include "sys/admin_rights.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "sys/start_program.h"

namespace {

// Every read and write of g_hooks holds this lock.
std::mutex g_hooksLock;
ElevationHooks g_hooks;

std::string GroupName(gid_t gid)
{
    std::vector<char> buffer(4096);
    group entry{};
    group* found = nullptr;
    // getgrgid_r returns ERANGE while the buffer is too small; it grows 4096, 8192 and so on until
    // the entry fits. An unknown gid gives an empty name, which the caller skips.
    while (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    return found != nullptr ? std::string(found->gr_name) : std::string();
}

// The account's groups from the database; empty when it has no entry.
std::vector<gid_t> AccountGroups(uid_t uid)
{
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd* found = nullptr;
    while (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (found == nullptr)
        return {};
    std::vector<gid_t> groups(64);
    int count = static_cast<int>(groups.size());
    // getgrouplist returns -1 when the array is short and writes the needed count. With 70 groups,
    // the first call sets count to 70 and the array grows to exactly 70.
    while (getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count) > groups.size() ? static_cast<std::size_t>(count)
                                                                      : groups.size() * 2);
        count = static_cast<int>(groups.size());
    }
    groups.resize(static_cast<std::size_t>(count));
    return groups;
}

std::vector<gid_t> ProcessGroups()
{
    // The real gid goes first because getgroups need not include it. Duplicate names are removed
    // later.
    std::vector<gid_t> groups{getgid()};
    // A count of 0 or -1 leaves just the real gid.
    const int count = getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> more(static_cast<std::size_t>(count));
        const int got = getgroups(count, more.data());
        if (got > 0)
            groups.insert(groups.end(), more.begin(), more.begin() + got);
    }
    return groups;
}

} // namespace

std::vector<std::string> UserGroupNames()
{
    std::vector<gid_t> ids = AccountGroups(getuid());
    if (ids.empty())
        ids = ProcessGroups();
    std::vector<std::string> names;
    for (gid_t id : ids) {
        std::string name = GroupName(id);
        // Names are deduplicated and keep their first position, so the primary group stays first.
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    return names;
}

bool IsAdminAccount(unsigned uid, const std::vector<std::string>& groups)
{
    if (uid == 0)
        return true;
    return std::any_of(groups.begin(), groups.end(), [](const std::string& group) {
        return std::find(ADMIN_GROUPS.begin(), ADMIN_GROUPS.end(), group) != ADMIN_GROUPS.end();
    });
}

bool IsUserInAdminGroup() { return IsAdminAccount(getuid(), UserGroupNames()); }

void SetElevationHooks(ElevationHooks hooks)
{
    std::lock_guard guard(g_hooksLock);
    g_hooks = std::move(hooks);
}

bool RestartAsAdmin()
{
    ElevationHooks hooks;
    {
        std::lock_guard guard(g_hooksLock);
        hooks = g_hooks;
    }
    if (hooks.isRoot ? hooks.isRoot() : geteuid() == 0)
        return false;
    std::error_code error;
    // Without /proc, or when the link cannot be read, nothing is started and the result is false.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || self.empty())
        return false;
    // pkexec wants an absolute path; nothing from outside joins it.
    const std::vector<std::string> argv = {"pkexec", self.string()};
    return hooks.launch ? hooks.launch(argv) : StartProgram(argv);
}
