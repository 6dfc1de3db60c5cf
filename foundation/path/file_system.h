#pragma once
// The few file-system facts the output routines need, on wide paths.

#include <cstdint>
#include <string>

// A file or folder of that name exists (a dangling symbolic link counts).
bool PathExists(const std::wstring& path);

// Who a file is: device and inode. Lets a routine remove only the file it
// created itself, even if another program replaced it in between.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool valid = false;
};

// Who the folder at the path is, links followed; not valid when the path is
// empty or names no folder (the platform's FolderIdentity); IsDirectory asks it.
FileIdentity FolderIdentityOf(const std::wstring& path);
// Removes what the path names unless it is a folder: a file, or a link itself
// (never what it points to). False when nothing was removed.
bool RemoveNonFolderEntry(const std::wstring& path);
// Removes the folder only when it is empty; never a tree.
bool RemoveEmptyFolder(const std::wstring& path);

enum class CreateResult { Created, Exists, Failed };

// Creates an empty file only when no file of that name exists (never
// truncates); fills `identity` when it created it.
CreateResult CreateNewFile(const std::wstring& path, FileIdentity* identity = nullptr);
// Who the regular file at `path` is now (not valid when there is none).
FileIdentity IdentityOf(const std::wstring& path);
// Removes the file only when it is still the one `identity` names.
bool RemoveOwnFile(const std::wstring& path, const FileIdentity& identity);
