#pragma once
// Creating, listing, emptying and deleting folders.

#include <cstdint>
#include <string>
#include <vector>

// Creates that one folder (its parent must exist); true when this call made it.
bool MakeFolder(const std::wstring& path);
// Creates every missing folder along the path, through the platform's shell
// call; true when the path is a folder afterwards (links to folders count).
// A file in the way, or a folder that cannot be made, gives false. The one
// way the program makes folder trees.
bool MakeFolders(const std::wstring& path);

// Removes every entry directly in the folder whose name starts with `prefix`
// ("" for all) and that is no folder; links go themselves, what they point
// to stays. Subfolders are not entered. A folder that is itself a link is
// left alone: the entries are removed relative to the folder opened once.
void RemoveFilesIn(const std::wstring& folder, const std::wstring& prefix);

// 0 when the folder exists afterwards, -1 on failure, 22 without a path.
// Every missing folder along the path is created.
int CreateFolderTree(const wchar_t* path);
// The same for a narrow path in the ANSI code page.
int CreateFolderTreeA(const char* path);
// 0 when something exists at the path of the file or its folder exists or
// was created, -1 otherwise.
int CreateParentFolder(const wchar_t* path);
// 0 when the folder (and every missing one above it) was created or already
// existed as a folder, -1 otherwise.
int CreateFolderShell(const std::wstring& path);

// Appends the names in the folder other than "." and "..", in no particular
// order; false when the folder cannot be read.
bool ListFolder(const std::wstring& folder, std::vector<std::wstring>& names);

// Deletes everything in the folder; with removeSubfolders not 0 the
// subfolders themselves go too, otherwise they stay, emptied. Links are
// removed, never followed. 1 when everything went, 0 when something could
// not be removed, or when the path is empty, the root or a mount point
// (then nothing is touched).
std::uint32_t EmptyFolder(const wchar_t* folder, std::uint32_t removeSubfolders);
// EmptyFolder, then the folder itself; true when the folder was removed.
bool DeleteFolder(const wchar_t* folder, std::uint32_t removeSubfolders);
