#pragma once
// Folders, shortcuts and version numbers.

#include <cstdint>
#include <string>

struct VersionRecord {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
    std::uint32_t revision = 0;
};

// The path without its last component (no trailing separator); the root,
// or an empty path, unchanged. Empty for a path over the length limit.
std::wstring GetParentDir(const std::wstring& path);
// Creates every missing folder along the path; true when it exists afterwards.
bool CreateDirectories(const std::wstring& path);
// Shell links do not exist here: false (ERROR_NOT_SUPPORTED).
bool CreateShortcut(const std::wstring& shortcut, const std::wstring& target, const std::wstring& arguments,
                    const std::wstring& description, const std::wstring& iconPath, int iconIndex);
// Linux files carry no version resource: all zero.
VersionRecord QueryFileVersion(const std::wstring& path);
// The kernel's version (major, minor, patch from its release), made once.
const VersionRecord* GetSystemVersion();
