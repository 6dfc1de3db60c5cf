#pragma once
// Free space and the list of local drives, as the output-folder check needs
// them. On Linux a drive is a mounted local file system and its root is the
// mount point; free space is what statvfs gives the user on the path itself.
// Tests install their own provider.

#include <cstdint>
#include <string>
#include <vector>

class IDriveInfo {
public:
    virtual ~IDriveInfo() = default;
    // Bytes free to the user on the file system holding the path; 0 when
    // unknown.
    virtual std::uint64_t FreeBytes(const std::wstring& path) = 0;
    // Mount points of local file systems, in the system's order.
    virtual std::vector<std::wstring> FixedDriveRoots() = 0;
};

IDriveInfo& DriveInfo();
// Installs a provider (null restores the system one); the caller keeps it alive.
void SetDriveInfo(IDriveInfo* info);
