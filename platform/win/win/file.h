#pragma once
// Files through handles, with the sharing rules of the Windows file API kept
// in an in-process table: an open that the sharing of another open handle of
// the same file does not allow fails with ERROR_SHARING_VIOLATION. Other
// processes are not seen. Paths are native; wide text becomes UTF-8.

#include <cstdint>
#include <string>

#include "win/errors.h"
#include "win/handles.h"
#include "win/types.h"

inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD GENERIC_WRITE = 0x40000000;
inline constexpr DWORD GENERIC_ALL = 0x10000000;

inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;
inline constexpr DWORD FILE_SHARE_DELETE = 0x4;

inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
inline constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x4;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
inline constexpr DWORD FILE_ATTRIBUTE_OFFLINE = 0x1000;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

// Dispositions as on Windows; CREATE_ALWAYS and OPEN_ALWAYS set
// ERROR_ALREADY_EXISTS when the file existed. Folders are refused
// (ERROR_ACCESS_DENIED). INVALID_HANDLE_VALUE on failure.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, SECURITY_ATTRIBUTES* security, DWORD disposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, DWORD* read, LPVOID overlapped);
// Writes at most the count given; *written may be less (a full disk).
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, DWORD* written, LPVOID overlapped);
// Low 32 bits of the size, the high ones through `high`; INVALID_FILE_SIZE
// with a last error on failure.
DWORD GetFileSize(HANDLE file, DWORD* high);

// Attributes from the file's status (links followed): DIRECTORY for a
// folder, READONLY when the owner may not write, SYSTEM for anything that is
// neither a folder nor a regular file (devices, FIFOs, sockets), HIDDEN for
// names beginning with '.', NORMAL when none of these applies.
DWORD GetFileAttributesW(LPCWSTR path);

namespace win {

// True when the path names a folder, links followed; the folder's device and
// inode are then stored where asked. The one folder test of the program: the
// path layer above asks it too.
bool FolderIdentity(const std::string& path, std::uint64_t* device = nullptr, std::uint64_t* inode = nullptr);

// Opens a regular file (links followed unless `followLink` is false, when a
// link is refused with ELOOP) read-only and close-on-exec, for blocking
// reads; -1 with errno set otherwise. Anything else is refused without being
// opened (errno EINVAL): a named pipe's open waits for a writer, and a device
// may act on being opened.
int OpenRegularFile(const std::string& path, bool followLink = true);

} // namespace win
