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
#include "win/file.h"
#include "win/utf8.h"

namespace {

std::mutex g_lock;
std::optional<std::vector<win::DriveInfo>> g_testTable;
std::optional<std::string> g_mountTableFile;

// The kernel's own file systems: no files of anybody's live there.
bool IsPseudo(const std::string& type)
{
    static const std::set<std::string> pseudo = {
        "proc",        "sysfs",    "devtmpfs", "devpts",     "cgroup",    "cgroup2",         "securityfs",  "pstore",
        "debugfs",     "tracefs",  "bpf",      "mqueue",     "hugetlbfs", "configfs",        "fusectl",     "autofs",
        "binfmt_misc", "efivarfs", "nsfs",     "rpc_pipefs", "selinuxfs", "fuse.gvfsd-fuse", "fuse.portal", "nfsd"};
    return pseudo.count(type) != 0;
}

bool IsRemote(const std::string& type)
{
    static const std::set<std::string> remote = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "afs"};
    return remote.count(type) != 0;
}

bool IsMemory(const std::string& type) { return type == "tmpfs" || type == "ramfs"; }

// Images that are read-only by nature, and overlays (the layers of
// containers and of live sessions).
bool IsImageOrOverlay(const std::string& type)
{
    static const std::set<std::string> image = {"squashfs", "erofs", "cramfs", "iso9660", "overlay"};
    return image.count(type) != 0;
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

// The one rule for the drive list: storage on this machine that keeps a
// user's files and takes new ones. Memory, the network, images, overlays
// and read-only mounts are left out; the root is kept even as an overlay,
// since in a container or a live session that is where the files go.
bool IsUserStorage(const std::string& type, const std::string& dir, bool readOnly)
{
    if (readOnly || IsRemote(type) || IsMemory(type))
        return false;
    return !IsImageOrOverlay(type) || (dir == "/" && type == "overlay");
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
    if (IsRemote(fsType))
        return DRIVE_REMOTE;
    if (fsType == "iso9660" || fsType == "udf")
        return DRIVE_CDROM;
    if (IsMemory(fsType))
        return DRIVE_RAMDISK;
    return IsRemovableDevice(source) ? DRIVE_REMOVABLE : DRIVE_FIXED;
}

struct Mount {
    win::DriveInfo drive;
    bool storage = false;
};

// Every mount but the kernel's own, in table order; a mount over an earlier
// one at the same place hides it.
std::vector<Mount> ReadMountTable()
{
    std::vector<Mount> mounts;
    std::string file = "/proc/self/mounts";
    {
        std::lock_guard guard(g_lock);
        if (g_mountTableFile)
            file = *g_mountTableFile;
    }
    FILE* table = ::setmntent(file.c_str(), "re");
    if (table == nullptr)
        return mounts;
    struct mntent entry {};
    char buffer[4096];
    while (::getmntent_r(table, &entry, buffer, sizeof buffer) != nullptr) {
        const std::string dir = entry.mnt_dir;
        const std::string type = entry.mnt_type;
        if (IsPseudo(type) || UnderSystemFolder(dir))
            continue;
        if (!win::FolderIdentity(dir))
            continue; // a file bind-mounted over another is no drive
        Mount mount;
        mount.drive.root = win::FromUtf8(dir == "/" ? dir : dir + "/");
        mount.drive.type = TypeOf(type, entry.mnt_fsname);
        mount.storage = IsUserStorage(type, dir, ::hasmntopt(&entry, "ro") != nullptr);
        // Keep the place, take the newer mount's facts.
        auto same = std::find_if(mounts.begin(), mounts.end(),
                                 [&](const Mount& m) { return m.drive.root == mount.drive.root; });
        if (same != mounts.end())
            *same = std::move(mount);
        else
            mounts.push_back(std::move(mount));
    }
    ::endmntent(table);
    return mounts;
}

// The mounts that hold paths, for typing a path: every one, storage or not.
std::vector<win::DriveInfo> AllMounts()
{
    std::vector<win::DriveInfo> drives;
    for (Mount& mount : ReadMountTable())
        drives.push_back(std::move(mount.drive));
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
    auto drive = DriveOf(AllMounts(), path);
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
    std::vector<DriveInfo> drives;
    for (Mount& mount : ReadMountTable())
        if (mount.storage)
            drives.push_back(std::move(mount.drive));
    return drives;
}

void SetDriveTable(std::optional<std::vector<DriveInfo>> drives)
{
    std::lock_guard guard(g_lock);
    g_testTable = std::move(drives);
}

void SetMountTableFile(std::optional<std::string> file)
{
    std::lock_guard guard(g_lock);
    g_mountTableFile = std::move(file);
}

} // namespace win
