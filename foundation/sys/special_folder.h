#pragma once
// Where the standard folders are, and the sending of the part payload by
// WM_COPYDATA.

#include <cstdint>
#include <string>

#include "win/copydata.h"
#include "win/special_folders.h"

class CSysSpecialFolder {
public:
    virtual ~CSysSpecialFolder() = default;

    // The folder with one trailing separator, or empty when the system has no such folder.
    static std::wstring GetFolderPath(int csidl);
    static std::wstring GetDesktopPath() { return GetFolderPath(CSIDL_DESKTOP); }
    static std::wstring GetProgramsPath() { return GetFolderPath(CSIDL_PROGRAMS); }
    static std::wstring GetDocumentsPath() { return GetFolderPath(CSIDL_PERSONAL); }
    static std::wstring GetFavoritesPath() { return GetFolderPath(CSIDL_FAVORITES); }
    static std::wstring GetStartupPath() { return GetFolderPath(CSIDL_STARTUP); }
    static std::wstring GetRecentPath() { return GetFolderPath(CSIDL_RECENT); }
    static std::wstring GetMusicPath() { return GetFolderPath(CSIDL_MYMUSIC); }
    static std::wstring GetVideosPath() { return GetFolderPath(CSIDL_MYVIDEO); }
    static std::wstring GetDesktopDirPath() { return GetFolderPath(CSIDL_DESKTOPDIRECTORY); }
    static std::wstring GetFontsPath() { return GetFolderPath(CSIDL_FONTS); }
    static std::wstring GetCommonProgramsPath() { return GetFolderPath(CSIDL_COMMON_PROGRAMS); }
    static std::wstring GetCommonDesktopPath() { return GetFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY); }
    static std::wstring GetAppDataPath() { return GetFolderPath(CSIDL_APPDATA); }
    static std::wstring GetCommonAppDataPath() { return GetFolderPath(CSIDL_COMMON_APPDATA); }
    static std::wstring GetWindowsPath() { return GetFolderPath(CSIDL_WINDOWS); }
    static std::wstring GetProgramFilesPath() { return GetFolderPath(CSIDL_PROGRAM_FILES); }
    static std::wstring GetPicturesPath() { return GetFolderPath(CSIDL_MYPICTURES); }
    static std::wstring GetProfilePath() { return GetFolderPath(CSIDL_PROFILE); }
    // The Downloads folder as the system gives it (no separator added), or empty.
    static std::wstring GetDownloadsPath();
};

// The size of the part payload that SendCopyData sends.
inline constexpr DWORD kPartCopyDataSize = 536;

// Sends the payload (kPartCopyDataSize bytes) to the window with WM_COPYDATA
// and waits for it; true when the window answers non-zero. A null window
// gets nothing.
bool SendCopyData(const void* payload, HWND window);
COPYDATASTRUCT MakeCopyData(const void* payload);
