#include <mntent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>

#include "win/drives.h"
#include "win/errors.h"
#include "win/utf8.h"

namespace {

std::mutex g_lock;
std::optional<std::vector<win::DriveInfo>> g_testTable;

bool IsPseudo(const std::string& type)
{
    static const std::set<std::string> pseudo = {
        "proc",     "sysfs",     "devtmpfs", "devpts",    "cgroup",      "cgroup2",  "securityfs",
        "pstore",   "debugfs",   "tracefs",  "bpf",       "mqueue",      "hugetlbfs", "configfs",
        "fusectl",  "autofs",    "binfmt_misc", "efivarfs", "nsfs",      "rpc_pipefs", "selinuxfs",
        "squashfs", "fuse.gvfsd-fuse", "fuse.portal", "nfsd"};
    return pseudo.count(type) != 0;
}

bool UnderSystemFolder(const std::string& dir)
{
    for (const char* prefix : {"/proc", "/sys", "/dev", "/run"}) {
        const std::size_t n = std::char_traits<char>::length(prefix);
        if (dir.compare(0, n, prefix) == 0 && (dir.size() == n || dir[n] == '/'))
            return true;
    }
    return false;
}

bool IsRemovableDevice(const std::string& source)
{
    if (source.rfind("/dev/", 0) != 0)
        return false;
    struct stat st {};
    if (::stat(source.c_str(), &st) != 0 || !S_ISBLK(st.st_mode))
        return false;
    // The whole disk of a partition carries the flag.
    char link[64];
    std::snprintf(link, sizeof link, "/sys/dev/block/%u:%u/../removable", major(st.st_rdev), minor(st.st_rdev));
    std::ifstream whole(link);
    std::snprintf(link, sizeof link, "/sys/dev/block/%u:%u/removable", major(st.st_rdev), minor(st.st_rdev));
    std::ifstream own(link);
    int flag = 0;
    return (own >> flag && flag == 1) || (whole >> flag && flag == 1);
}

UINT TypeOf(const std::string& fsType, const std::string& source)
{
    if (fsType == "nfs" || fsType == "nfs4" || fsType == "cifs" || fsType == "smb3" || fsType == "smbfs" ||
        fsType == "fuse.sshfs" || fsType == "9p" || fsType == "afs")
        return DRIVE_REMOTE;
    if (fsType == "iso9660" || fsType == "udf")
        return DRIVE_CDROM;
    if (fsType == "tmpfs" || fsType == "ramfs")
        return DRIVE_RAMDISK;
    return IsRemovableDevice(source) ? DRIVE_REMOVABLE : DRIVE_FIXED;
}

std::vector<win::DriveInfo> ReadMountTable()
{
    std::vector<win::DriveInfo> drives;
    FILE* table = ::setmntent("/proc/self/mounts", "re");
    if (table == nullptr)
        return drives;
    struct mntent entry {};
    char buffer[4096];
    while (::getmntent_r(table, &entry, buffer, sizeof buffer) != nullptr) {
        const std::string dir = entry.mnt_dir;
        const std::string type = entry.mnt_type;
        if (IsPseudo(type) || UnderSystemFolder(dir))
            continue;
        struct stat st {};
        if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue; // a file bind-mounted over another is no drive
        win::DriveInfo drive;
        drive.root = win::FromUtf8(dir == "/" ? dir : dir + "/");
        drive.type = TypeOf(type, entry.mnt_fsname);
        // A mount over an earlier one hides it: keep the place, take the new type.
        auto same = std::find_if(drives.begin(), drives.end(), [&](const auto& d) { return d.root == drive.root; });
        if (same != drives.end())
            same->type = drive.type;
        else
            drives.push_back(std::move(drive));
    }
    ::endmntent(table);
    return drives;
}

bool StartsWithRoot(const std::wstring& path, const std::wstring& root)
{
    if (path.compare(0, root.size(), root) == 0)
        return true;
    // The root named without its trailing '/'.
    return root.size() > 1 && path == root.substr(0, root.size() - 1);
}

// The drive holding the path: the longest root that begins it.
std::optional<win::DriveInfo> DriveOf(const std::vector<win::DriveInfo>& drives, const std::wstring& path)
{
    std::optional<win::DriveInfo> best;
    for (const auto& d : drives)
        if (StartsWithRoot(path, d.root) && (!best || d.root.size() > best->root.size()))
            best = d;
    return best;
}

std::optional<std::vector<win::DriveInfo>> TestTable()
{
    std::lock_guard guard(g_lock);
    return g_testTable;
}

// The path, or its nearest folder that exists.
std::string ExistingFolderOf(std::string path)
{
    struct stat st {};
    while (!path.empty() && ::stat(path.c_str(), &st) != 0) {
        const std::size_t slash = path.find_last_of('/');
        if (slash == std::string::npos)
            return {};
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
    return path;
}

} // namespace

DWORD GetLogicalDriveStringsW(DWORD bufferLength, LPWSTR buffer)
{
    const std::vector<win::DriveInfo> drives = win::ListDrives();
    std::wstring list;
    for (const auto& d : drives) {
        list += d.root;
        list.push_back(L'\0');
    }
    const auto needed = static_cast<DWORD>(list.size() + 1);
    if (buffer == nullptr || bufferLength < needed)
        return needed;
    std::copy(list.begin(), list.end(), buffer);
    buffer[list.size()] = L'\0';
    return static_cast<DWORD>(list.size());
}

UINT GetDriveTypeW(LPCWSTR path)
{
    const std::string name = win::ToUtf8(path);
    if (auto table = TestTable()) {
        auto drive = DriveOf(*table, path != nullptr ? path : L"");
        return drive ? drive->type : DRIVE_NO_ROOT_DIR;
    }
    struct stat st {};
    if (name.empty() || name[0] != '/' || ::stat(name.c_str(), &st) != 0)
        return DRIVE_NO_ROOT_DIR;
    auto drive = DriveOf(win::ListDrives(), path);
    return drive ? drive->type : DRIVE_UNKNOWN;
}

BOOL GetDiskFreeSpaceExW(LPCWSTR path, ULARGE_INTEGER* availableToCaller, ULARGE_INTEGER* totalBytes,
                         ULARGE_INTEGER* totalFreeBytes)
{
    std::uint64_t available = 0;
    std::uint64_t total = 0;
    std::uint64_t free = 0;
    if (auto table = TestTable()) {
        auto drive = DriveOf(*table, path != nullptr ? path : L"");
        if (!drive) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return FALSE;
        }
        available = drive->available;
        total = drive->total;
        free = drive->free;
    } else {
        const std::string folder = ExistingFolderOf(win::ToUtf8(path));
        struct statvfs vfs {};
        if (folder.empty()) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return FALSE;
        }
        if (::statvfs(folder.c_str(), &vfs) != 0) {
            win::SetLastErrorFromErrno();
            return FALSE;
        }
        available = static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
        total = static_cast<std::uint64_t>(vfs.f_blocks) * vfs.f_frsize;
        free = static_cast<std::uint64_t>(vfs.f_bfree) * vfs.f_frsize;
    }
    if (availableToCaller != nullptr)
        availableToCaller->QuadPart = available;
    if (totalBytes != nullptr)
        totalBytes->QuadPart = total;
    if (totalFreeBytes != nullptr)
        totalFreeBytes->QuadPart = free;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

namespace win {

std::vector<DriveInfo> ListDrives()
{
    if (auto table = TestTable())
        return *table;
    return ReadMountTable();
}

void SetDriveTable(std::optional<std::vector<DriveInfo>> drives)
{
    std::lock_guard guard(g_lock);
    g_testTable = std::move(drives);
}

} // namespace win
