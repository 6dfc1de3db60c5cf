#pragma once
// The standard folders, mapped to the XDG folders of the user (read from the
// environment and from user-dirs.dirs as xdg-user-dir does). Every answer is
// a native path without a trailing '/'. Folders Linux does not have give
// FALSE (favourites, recent files, the common desktop, the Windows folder).
//
// The common application-data folder is $XDG_DATA_HOME (~/.local/share):
// a machine-wide folder that every user may write would let one user change
// another's settings. BVHEIC_DATA_DIR names the program-data folder itself;
// when it is set, the common folder is the folder that holds it.

#include <string>

#include "win/types.h"
#include "win/ui.h"

inline constexpr int CSIDL_DESKTOP = 0x00;
inline constexpr int CSIDL_PROGRAMS = 0x02;
inline constexpr int CSIDL_PERSONAL = 0x05;
inline constexpr int CSIDL_FAVORITES = 0x06;
inline constexpr int CSIDL_STARTUP = 0x07;
inline constexpr int CSIDL_RECENT = 0x08;
inline constexpr int CSIDL_MYMUSIC = 0x0D;
inline constexpr int CSIDL_MYVIDEO = 0x0E;
inline constexpr int CSIDL_DESKTOPDIRECTORY = 0x10;
inline constexpr int CSIDL_FONTS = 0x14;
inline constexpr int CSIDL_COMMON_PROGRAMS = 0x17;
inline constexpr int CSIDL_COMMON_DESKTOPDIRECTORY = 0x19;
inline constexpr int CSIDL_APPDATA = 0x1A;
inline constexpr int CSIDL_LOCAL_APPDATA = 0x1C;
inline constexpr int CSIDL_COMMON_APPDATA = 0x23;
inline constexpr int CSIDL_WINDOWS = 0x24;
inline constexpr int CSIDL_PROGRAM_FILES = 0x26;
inline constexpr int CSIDL_MYPICTURES = 0x27;
inline constexpr int CSIDL_PROFILE = 0x28;

inline constexpr DWORD MAX_PATH = 260;

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};
};
using KNOWNFOLDERID = GUID;

inline constexpr KNOWNFOLDERID FOLDERID_Downloads = {
    0x374DE290, 0x123F, 0x4565, {0x91, 0x64, 0x39, 0xC4, 0x92, 0x5E, 0x46, 0x7B}};

// Writes the folder into `path` (MAX_PATH characters). The folder is not
// created; `create` is ignored.
BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int csidl, BOOL create);

// The folder in memory that the caller frees with CoTaskMemFree.
HRESULT SHGetKnownFolderPath(const KNOWNFOLDERID& id, DWORD flags, HANDLE token, LPWSTR* path);
void CoTaskMemFree(LPVOID memory);

namespace win {

// The program's own data folder: BVHEIC_DATA_DIR, else
// $XDG_DATA_HOME/BVHEICConverter. No trailing '/'.
std::wstring ProgramDataFolder();

// The name of the program's own data folder inside the common
// application-data folder: "BVHEICConverter", or the last part of
// BVHEIC_DATA_DIR when that is set.
std::wstring ProgramDataFolderName();

// The folder for a CSIDL number, empty when there is none.
std::wstring SpecialFolder(int csidl);

} // namespace win
