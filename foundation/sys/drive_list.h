#pragma once
// The drives (mounted file systems) grouped by drive type, and their free room.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "win/special_folders.h"
#include "win/types.h"

// Drive type -> roots in the system's order; key -1 holds every drive.
// Filled when constructed.
class DriveListByType {
public:
    DriveListByType();
    std::vector<std::wstring>& GetDrives(int type) { return m_drives[type]; }
    std::map<int, std::vector<std::wstring>>& All() { return m_drives; }

private:
    std::map<int, std::vector<std::wstring>> m_drives;
};

// Fills `buffer` (length characters) with the roots, each NUL-terminated,
// the list ended by an empty one. 0 on success, else an error code
// (ERROR_INSUFFICIENT_BUFFER when the list does not fit). Listing "as the
// user" is plain listing here: there are no elevated tokens.
DWORD GetDriveStringsAsUser(DWORD length, wchar_t* buffer);
// The second form: the buffer is always MAX_PATH (260) characters, whatever
// length is passed.
DWORD GetDriveStringsAsUser(int ignoredLength, wchar_t (&buffer)[MAX_PATH]);
void GetDrivesByType(DriveListByType& list);
// Free bytes of the file system holding an absolute path, as the user may
// use them (blocks reserved for root do not count); 0 for a relative path
// or when that fails.
std::uint64_t GetDriveFreeSpace(const std::wstring& path);
// The root of that type with the most free bytes; of equal ones the later.
std::wstring GetMostFreeDrive(DriveListByType& list, int type);
// No drive of the type has more free bytes than the path's drive.
bool IsMostFreeDrive(DriveListByType& list, const std::wstring& path, int type);
