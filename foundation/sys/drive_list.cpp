/*
 * Lists the mounted drives, groups them by type in DriveListByType, and compares their free bytes.
 * GetMostFreeDrive and IsMostFreeDrive each call GetDriveFreeSpace on every root of the chosen
 * type.
 */
#include "sys/drive_list.h"

#include "win/drives.h"
#include "win/errors.h"

DriveListByType::DriveListByType() { GetDrivesByType(*this); }

DWORD GetDriveStringsAsUser(DWORD length, wchar_t* buffer)
{
    if (buffer == nullptr || length == 0)
        return ERROR_INVALID_PARAMETER;
    // Zero filling makes any content the call leaves behind end as an empty list.
    std::fill(buffer, buffer + length, L'\0');
    const DWORD written = GetLogicalDriveStringsW(length, buffer);
    if (written == 0)
        return GetLastError() != 0 ? GetLastError() : ERROR_INVALID_FUNCTION;
    // GetLogicalDriveStringsW returns the needed size when the buffer is too small, so a result of
    // length or more means it did not fit, and the buffer is cleared.
    if (written >= length) {
        std::fill(buffer, buffer + length, L'\0');
        return ERROR_INSUFFICIENT_BUFFER;
    }
    return ERROR_SUCCESS;
}

DWORD GetDriveStringsAsUser(int, wchar_t (&buffer)[MAX_PATH]) { return GetDriveStringsAsUser(MAX_PATH, buffer); }

void GetDrivesByType(DriveListByType& list)
{
    for (const auto& drive : win::ListDrives()) {
        // Each drive is listed twice: under its own type and under -1.
        list.GetDrives(static_cast<int>(GetDriveTypeW(drive.root.c_str()))).push_back(drive.root);
        list.GetDrives(-1).push_back(drive.root);
    }
}

std::uint64_t GetDriveFreeSpace(const std::wstring& path)
{
    if (path.empty() || path[0] != L'/')
        return 0;
    ULARGE_INTEGER available;
    if (!GetDiskFreeSpaceExW(path.c_str(), &available, nullptr, nullptr))
        return 0;
    return available.QuadPart;
}

std::wstring GetMostFreeDrive(DriveListByType& list, int type)
{
    std::wstring best;
    std::uint64_t bestFree = 0;
    for (const auto& root : list.GetDrives(type)) {
        const std::uint64_t free = GetDriveFreeSpace(root);
        // best.empty() makes the first root win even with 0 free bytes, and >= makes a later equal
        // one replace it. For A with 10 and B with 10, B is chosen.
        if (best.empty() || free >= bestFree) {
            best = root;
            bestFree = free;
        }
    }
    return best;
}

bool IsMostFreeDrive(DriveListByType& list, const std::wstring& path, int type)
{
    const std::uint64_t own = GetDriveFreeSpace(path);
    for (const auto& root : list.GetDrives(type))
        if (GetDriveFreeSpace(root) > own)
            return false;
    return true;
}
