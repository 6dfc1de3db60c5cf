#pragma once
// Shell file operations on native paths.
//
// Each operation acts on exactly the paths named: '*' and '?' are ordinary
// characters in Linux names, so nothing is expanded. An empty path, the root
// folder and a mount point are refused, and nothing is ever sent to a trash:
// a deletion removes the file, or the folder with everything in it, without
// following symbolic links (a link is removed, not what it points to).

#include <sys/stat.h>

#include <string>

#include "win/types.h"

inline constexpr UINT FO_MOVE = 0x1;
inline constexpr UINT FO_COPY = 0x2;
inline constexpr UINT FO_DELETE = 0x3;
inline constexpr UINT FO_RENAME = 0x4;

using FILEOP_FLAGS = WORD;
inline constexpr FILEOP_FLAGS FOF_SILENT = 0x4;
inline constexpr FILEOP_FLAGS FOF_RENAMEONCOLLISION = 0x8;
inline constexpr FILEOP_FLAGS FOF_NOCONFIRMATION = 0x10;
inline constexpr FILEOP_FLAGS FOF_ALLOWUNDO = 0x40;
inline constexpr FILEOP_FLAGS FOF_NOCONFIRMMKDIR = 0x200;
inline constexpr FILEOP_FLAGS FOF_NOERRORUI = 0x400;

struct SHFILEOPSTRUCTW {
    HWND hwnd = nullptr;
    UINT wFunc = 0;
    LPCWSTR pFrom = nullptr; // one or more NUL-terminated paths, ended by an empty one
    LPCWSTR pTo = nullptr;   // one target path (NUL, NUL-terminated)
    FILEOP_FLAGS fFlags = 0;
    BOOL fAnyOperationsAborted = FALSE;
    LPVOID hNameMappings = nullptr;
    LPCWSTR lpszProgressTitle = nullptr;
};

// 0 on success, otherwise a Windows error code (ERROR_FILE_NOT_FOUND,
// ERROR_ACCESS_DENIED, ERROR_INVALID_PARAMETER for a refused path, ...).
// Copy and move into an existing folder put the source inside it; with
// FOF_RENAMEONCOLLISION a taken target name becomes "title (2).ext" (the
// first free number), otherwise a file in the way is replaced. A move across
// file systems copies, then deletes the source.
int SHFileOperationW(SHFILEOPSTRUCTW* op);

// Creates the folder and every missing folder above it: ERROR_SUCCESS,
// ERROR_ALREADY_EXISTS when the folder was there, ERROR_FILE_EXISTS when a
// file is in the way, or another error code.
int SHCreateDirectoryExW(HWND hwnd, LPCWSTR path, const void* security);

namespace win {

// True for the root folder and for every mount point: the "drive roots" that
// shell operations refuse.
bool IsFileSystemRoot(LPCWSTR path);

enum class TreeRemoval { WithSubfolders, KeepSubfolders };

// Removes everything inside the folder at `path` (the folder itself stays);
// with KeepSubfolders the subfolders stay too, emptied. Links are removed,
// never followed, and nothing on another file system or mounted inside the
// tree is entered: such a folder stays as it is. 0 when everything went,
// otherwise the errno of the first failure (EBUSY for a mount).
int RemoveTree(const std::string& path, TreeRemoval what);

// The step that looks at each entry of the walk; tests put another in its
// place to make an entry look like another file system. Null puts the real
// one back; the one replaced is returned.
using TreeStatStep = int (*)(int folder, const char* name, struct statx* out);
TreeStatStep SetTreeStatStep(TreeStatStep step);

} // namespace win
