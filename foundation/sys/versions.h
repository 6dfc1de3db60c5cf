#pragma once
// Folders, shortcuts and version numbers.

#include <cstdint>
#include <string>

#include "sys/version_record.h"

// The path without its last component (no trailing separator); the root,
// or an empty path, unchanged. Empty for a path over the length limit.
std::wstring GetParentDir(const std::wstring& path);
// Creates every missing folder along the path (MakeFolders); true when the
// path is a folder afterwards.
bool CreateDirectories(const std::wstring& path);
// A launcher: a desktop entry at `shortcut` (made executable, so that file
// managers trust it) that starts `target` with `arguments` (split as a shell
// would, each kept whole) in the shortcut's folder. `description` becomes its
// comment, `iconPath` its icon (an icon file holds one picture: the index is
// not used). The shortcut's folder is made when missing; false when it cannot
// be, when the arguments cannot be split or the entry cannot be written.
bool CreateShortcut(const std::wstring& shortcut, const std::wstring& target, const std::wstring& arguments,
                    const std::wstring& description, const std::wstring& iconPath, int iconIndex);
// The version record of one of the program's own binaries; all zero for
// every other file (ERROR_RESOURCE_TYPE_NOT_FOUND).
VersionRecord QueryFileVersion(const std::wstring& path);
// The kernel's version (the numbers of its release), made once.
const VersionRecord* GetSystemVersion();
