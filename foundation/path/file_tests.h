#pragma once
// Tests on a path. Links are followed.

#include <string>

// The path names a folder, or a link to one (FolderIdentityOf).
bool IsDirectory(const std::wstring& path);
// A folder whose rights let this process create entries in it (nothing is
// written to find out).
bool MayWriteInFolder(const std::wstring& path);
// Something exists under the path.
bool FileOrFolderExists(const std::wstring& path);
// A regular file: not a folder, and not a device, FIFO or socket (reading
// those could block or never end).
bool IsNormalFile(const std::wstring& path);
// The owner may not write to it.
bool IsReadOnlyFile(const std::wstring& path);
// The file opens for reading and writing (or for reading) while no other
// handle of this process has it open, and no such handle may open it meanwhile.
bool CanWriteExclusive(const std::wstring& path);
bool CanReadExclusive(const std::wstring& path);
