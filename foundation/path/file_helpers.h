#pragma once
// File helpers of the application layer. Every one reports failure by its
// result and never loses a file it was not asked to change.

#include <cstdint>
#include <string>

// Size in bytes of the file or folder entry; 0 when there is none.
std::uint64_t GetFileSizeByFind(const std::wstring& path);
// Replaces the target with a copy of the source: the copy is written beside
// the target and renamed over it, so a failed copy leaves the target as it
// was. False when the copy failed.
bool CopyFileReplacing(const std::wstring& source, const std::wstring& target);
// A name a file in that folder may have on this system: not empty, not "."
// or "..", no separator or NUL, at most 255 bytes in UTF-8.
bool IsValidFileName(const std::wstring& folder, const std::wstring& name);
// Creates the folder (one level) when it is missing and deletes every file
// directly in it; subfolders and their contents stay. Always true.
bool ClearFolderFiles(const std::wstring& folder);
// Deletes one file, or one empty folder; never a tree, never "/" or "".
bool ShellDeletePath(std::wstring path);
// True when the file is one of the program's own binaries, which carry its
// version record; the four numbers are then its version. False, the numbers
// untouched, for any other file.
bool GetFileVersion(const std::wstring& path, std::uint32_t& major, std::uint32_t& minor, std::uint32_t& build,
                    std::uint32_t& revision);
// The folder of the running program, without a trailing separator.
std::wstring GetExeDir();
// Free bytes the user may use on the file system holding the path (or the
// folder that will hold it); 0 when it cannot be read.
std::uint64_t GetDiskFreeBytes(const std::wstring& path);
