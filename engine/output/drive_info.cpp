/*
 * Reports free space and the list of local drives through an IDriveInfo provider. The built-in
 * provider asks statvfs and reads the mount table. A provider set through SetDriveInfo replaces it
 * until null is set again.
 */
#include "output/drive_info.h"

#include <mntent.h>
#include <sys/statvfs.h>

#include <atomic>
#include <set>

#include "text/convert.h"

namespace {

// File systems that hold no user data or live elsewhere.
bool IsLocalDataFileSystem(const std::string& type, const std::string& device)
{
    static const std::set<std::string> pseudo = {
        "proc",    "sysfs",     "devtmpfs", "devpts",  "tmpfs",    "securityfs", "cgroup", "cgroup2",
        "pstore",  "bpf",       "debugfs",  "tracefs", "configfs", "fusectl",    "mqueue", "hugetlbfs",
        "autofs",  "binfmt_misc", "efivarfs", "ramfs", "squashfs", "overlay",    "nsfs",   "rpc_pipefs",
        "nfs",     "nfs4",      "cifs",     "smb3",    "sshfs",    "fuse.sshfs", "9p",     "iso9660"};
    // A mount counts only when its type is outside the list and its device sits under /dev/.
    return pseudo.count(type) == 0 && device.rfind("/dev/", 0) == 0;
}

class CSystemDriveInfo : public IDriveInfo {
public:
    std::uint64_t FreeBytes(const std::wstring& path) override
    {
        struct statvfs st{};
        if (path.empty() || statvfs(UnicodeToUtf8(path).c_str(), &st) != 0)
            return 0;
        // f_bavail counts the blocks free to unprivileged users, in units of f_frsize; for
        // example, 1000 blocks of 4096 bytes give 4096000.
        return static_cast<std::uint64_t>(st.f_bavail) * static_cast<std::uint64_t>(st.f_frsize);
    }

    std::vector<std::wstring> FixedDriveRoots() override
    {
        std::vector<std::wstring> roots;
        FILE* table = setmntent("/proc/self/mounts", "r");
        if (table == nullptr)
            return roots;
        std::set<std::string> seen;
        mntent entry{};
        char buffer[4096];
        while (getmntent_r(table, &entry, buffer, sizeof buffer) != nullptr) {
            // A mount point that appears twice is listed once, at its first entry.
            if (IsLocalDataFileSystem(entry.mnt_type, entry.mnt_fsname) && seen.insert(entry.mnt_dir).second)
                roots.push_back(Utf8ToUnicode(entry.mnt_dir));
        }
        endmntent(table);
        return roots;
    }
};

CSystemDriveInfo g_systemDrives;
std::atomic<IDriveInfo*> g_drives{nullptr};

} // namespace

IDriveInfo& DriveInfo()
{
    // The pointer is atomic, so installing a provider needs no lock around readers.
    IDriveInfo* info = g_drives.load();
    return info != nullptr ? *info : g_systemDrives;
}

void SetDriveInfo(IDriveInfo* info)
{
    g_drives.store(info);
}
