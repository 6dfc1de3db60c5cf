#pragma once
// Separators, comparison and splitting of native paths held as wide text.
// Folder paths that these functions return end in one separator.

#include <cstddef>
#include <string>

// Paths already use the system's only separator, so these leave the path as
// it is (a backslash is part of a name and is kept).
void NormalizePathSlashes(std::wstring& path);
bool NormalizePath(std::wstring& path);
std::wstring ToForwardSlashes(const std::wstring& path);

// Appends the separator to a non-empty path that does not end in one.
void AddSlash(std::wstring& path);
void AddBackslash(std::wstring& path);
// A copy without one trailing separator.
std::wstring RemoveTrailingSlash(const std::wstring& path);

// The key under which a path is compared: one trailing separator removed
// (the root stays "/"). Case is kept: Linux names are case-sensitive.
void NormalizePathKey(std::wstring& path);
std::wstring NormalizePathKey(const std::wstring& path);
// True when both keys are non-empty and equal.
bool IsSamePath(const std::wstring& a, const std::wstring& b);

// The absolute form of the path against the current folder, with "." and
// ".." resolved and repeated separators folded, lexically (links are not
// read). False, with `out` empty, for an empty path, an unreadable current
// folder or a result longer than kMaxPath.
bool GetFullPath(const wchar_t* path, std::wstring& out);

// Splits the full form of a path. `drive` is the root "/" of an absolute
// path; `folder` is the rest of the folder without its leading separator;
// `title` and `ext` the name with the extension cut at its last '.';
// `lastFolder` the folder's last name; `folderPath` drive + folder. An
// existing folder splits into a folder and no title. A null or empty path
// gives empty parts. False when a part is too long (a title or extension
// over 255 characters, a folder over kMaxPath).
bool SplitPathEx(const wchar_t* path, std::wstring& drive, std::wstring& folder, std::wstring& title, std::wstring& ext,
                 std::wstring& lastFolder, std::wstring& folderPath);

// The last component; a trailing separator stays ("/a/dir/" gives "dir/").
std::wstring GetPathFileName(const std::wstring& path);
// Where the extension of the path's last name begins: the position of the
// name's last '.', or npos when it has none. The one rule for extensions, the
// one std::filesystem follows: a '.' in a folder's name is no extension
// ("/my.photos/IMG"), nor is the dot a hidden file's name begins with
// (".bashrc"), nor are "." and ".."; a name ending in '.' has an empty one.
// Case is kept, and only '/' separates names.
std::size_t FindExtensionDot(const std::wstring& path);
// The extension with its dot (FindExtensionDot); empty when there is none.
std::wstring GetPathExtension(const std::wstring& path);
// The folder path and title of SplitPathEx, then `tail`; empty when the split fails.
std::wstring ReplaceFileExtension(const std::wstring& path, const std::wstring& tail);
// An existing folder, or a text under 4 characters, as it is; otherwise the
// folder of the last component with a trailing separator, or empty.
std::wstring GetFileFolder(const std::wstring& path);

// The path without its last component and the separator before it; the
// root stays. False when there was nothing to remove.
bool RemoveFileSpec(std::wstring& path);
