/*
 * Resolves standard folder paths and sends a fixed-size payload to a window by WM_COPYDATA.
 * MakeCopyData builds the message record and SendCopyData sends it.
 */
#include "sys/special_folder.h"

#include "path/path_text.h"
#include "win/message_loop.h"
#include "win/messages.h"

std::wstring CSysSpecialFolder::GetFolderPath(int csidl)
{
    wchar_t buffer[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, buffer, csidl, FALSE))
        return {};
    std::wstring path = buffer;
    // Adds the trailing separator promised by the header.
    AddBackslash(path);
    return path;
}

std::wstring CSysSpecialFolder::GetDownloadsPath()
{
    wchar_t* folder = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_Downloads, 0, nullptr, &folder) != S_OK || folder == nullptr) {
        // Freed on failure as well, because the call can return memory even when it fails.
        CoTaskMemFree(folder);
        return {};
    }
    std::wstring path = folder;
    CoTaskMemFree(folder);
    return path;
}

COPYDATASTRUCT MakeCopyData(const void* payload)
{
    COPYDATASTRUCT data;
    data.dwData = 0;
    // The size is always kPartCopyDataSize, so the payload must be at least 536 bytes long.
    data.cbData = kPartCopyDataSize;
    data.lpData = const_cast<void*>(payload);
    return data;
}

bool SendCopyData(const void* payload, HWND window)
{
    if (window == nullptr)
        return false;
    COPYDATASTRUCT data = MakeCopyData(payload);
    // SendMessageW blocks until the receiving window has handled the data.
    return SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)) != 0;
}
