#pragma once
// Drives as Linux has them: a drive is a mounted file system, its root is the
// mount point (spelt with a trailing '/'), and the drive of a path is the
// mount that holds it. The list holds the local storage a user keeps files
// on and may write to: not the kernel's pseudo file systems, memory (tmpfs,
// ramfs), network mounts, read-only images (squashfs, iso9660, ...),
// overlays other than the root, read-only mounts, nor anything under /proc,
// /sys, /dev and /run. Tests can put a table of their own in its place.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "win/types.h"

inline constexpr UINT DRIVE_UNKNOWN = 0;
inline constexpr UINT DRIVE_NO_ROOT_DIR = 1;
inline constexpr UINT DRIVE_REMOVABLE = 2;
inline constexpr UINT DRIVE_FIXED = 3;
inline constexpr UINT DRIVE_REMOTE = 4;
inline constexpr UINT DRIVE_CDROM = 5;
inline constexpr UINT DRIVE_RAMDISK = 6;

struct ULARGE_INTEGER {
    std::uint64_t QuadPart = 0;
};

// The roots, each NUL-terminated, the list ended by an empty one. Returns the
// characters written without the last NUL, or, when the buffer is too small,
// the size needed including it (nothing is written then); 0 on failure.
DWORD GetLogicalDriveStringsW(DWORD bufferLength, LPWSTR buffer);

// The type of the mount that holds the path, listed or not (nfs, cifs,
// sshfs: remote; iso9660, udf: CD-ROM; tmpfs, ramfs: RAM disk; a removable
// block device: removable; anything else fixed). DRIVE_NO_ROOT_DIR when the
// path names nothing.
UINT GetDriveTypeW(LPCWSTR path);

// statvfs of the path, or of its nearest existing folder: bytes available to
// the caller, the size, and all free bytes (including those reserved for
// root). Any pointer may be null.
BOOL GetDiskFreeSpaceExW(LPCWSTR path, ULARGE_INTEGER* availableToCaller, ULARGE_INTEGER* totalBytes,
                         ULARGE_INTEGER* totalFreeBytes);

namespace win {

struct DriveInfo {
    std::wstring root; // with a trailing '/'
    UINT type = DRIVE_FIXED;
    std::uint64_t available = 0;
    std::uint64_t total = 0;
    std::uint64_t free = 0;
};

// The drives in mount-table order (numbers are not filled in for real drives).
std::vector<DriveInfo> ListDrives();

// Replaces the drive list with `drives` (numbers included) until reset with
// std::nullopt. For tests.
void SetDriveTable(std::optional<std::vector<DriveInfo>> drives);

// Reads the mounts from `file` (in the format of /proc/self/mounts) instead
// of the system's table until reset with std::nullopt. For tests.
void SetMountTableFile(std::optional<std::string> file);

} // namespace win
