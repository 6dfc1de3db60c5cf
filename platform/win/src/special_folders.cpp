/*
 * Maps shell folder requests (CSIDL codes and the Downloads known-folder id) onto POSIX locations.
 * It uses the XDG base variables and user-dirs.dirs, and falls back to paths under the home folder
 * taken from HOME or the password database. The helpers return UTF-8 strings with trailing slashes
 * trimmed, or an empty string when nothing resolves. Folder picks the helper for each code, and
 * the exported entry points convert through FromUtf8 before copying into the caller's buffer or a
 * malloc'd block. BVHEIC_DATA_DIR forces the program's data folder and also moves the common
 * app-data folder to its parent.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "win/special_folders.h"
#include "win/utf8.h"

namespace {

// Last component of the default program data folder, placed under the XDG data home.
constexpr const char* kProgramFolderName = "BVHEICConverter";

std::string Env(const char* name)
{
    // An unset variable and one set to empty both come back as "", so callers treat them alike.
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string WithoutTrailingSlash(std::string path)
{
    // Keeps a lone "/" because the size must exceed 1, e.g. "/home/u//" becomes "/home/u" while
    // "/" stays "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string Home()
{
    // HOME wins even when it differs from the password entry; getpwuid for the current user is
    // asked only when HOME is empty or unset.
    std::string home = Env("HOME");
    if (home.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
            home = pw->pw_dir;
    }
    // May still be empty when both sources fail, which every caller checks before appending.
    return WithoutTrailingSlash(home);
}

// An XDG base folder: the variable when it holds an absolute path, else the default under home.
std::string BaseDir(const char* variable, const char* underHome)
{
    // A relative value is ignored entirely, e.g. XDG_CONFIG_HOME="cfg" with home "/home/u" gives
    // "/home/u/.config".
    const std::string value = Env(variable);
    if (!value.empty() && value[0] == '/')
        return WithoutTrailingSlash(value);
    const std::string home = Home();
    // Without a home there is no default, so empty is returned rather than a path relative to the
    // working directory.
    return home.empty() ? std::string() : home + "/" + underHome;
}

// A user folder from user-dirs.dirs ("XDG_DESKTOP_DIR="$HOME/Desktop""), with
// the environment taking precedence as xdg-user-dir does.
std::string UserDir(const char* key, const char* fallbackUnderHome)
{
    // Read once up front because both the $HOME expansion and the final fallback need it.
    const std::string home = Home();
    std::string fromEnv = Env(key);
    if (!fromEnv.empty() && fromEnv[0] == '/')
        return WithoutTrailingSlash(fromEnv);
    // A missing or unreadable file leaves the stream failed, so the loop reads nothing and the
    // fallback below applies.
    std::ifstream dirs(BaseDir("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
    std::string line;
    const std::string prefix = std::string(key) + "=";
    std::string found;
    // Every line is examined and each valid match overwrites found, so a later duplicate of the
    // key wins over an earlier one.
    while (std::getline(dirs, line)) {
        // Matches the key only at column 0, so indented or commented-out lines are skipped.
        if (line.rfind(prefix, 0) != 0)
            continue;
        std::string value = line.substr(prefix.size());
        // Strips one pair of surrounding quotes, e.g. "\"$HOME/Desktop\"" becomes "$HOME/Desktop".
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // Only a leading $HOME is expanded, e.g. "$HOME/Pics" with home "/home/u" gives
        // "/home/u/Pics"; any other value that is not absolute is skipped.
        if (value.rfind("$HOME", 0) == 0)
            value = home + value.substr(5);
        else if (value.empty() || value[0] != '/')
            continue;
        found = WithoutTrailingSlash(value);
    }
    if (!found.empty())
        return found;
    if (home.empty())
        return {};
    // A null fallback means the home folder itself, so documents resolve to "/home/u" when
    // user-dirs.dirs has no usable XDG_DOCUMENTS_DIR.
    return fallbackUnderHome == nullptr ? home : home + "/" + fallbackUnderHome;
}

std::string ProgramDataUtf8()
{
    // The override is taken as given, without the absolute-path check that BaseDir applies.
    const std::string overridden = Env("BVHEIC_DATA_DIR");
    if (!overridden.empty())
        return WithoutTrailingSlash(overridden);
    const std::string common = BaseDir("XDG_DATA_HOME", ".local/share");
    // E.g. with XDG_DATA_HOME unset and home "/home/u" this gives
    // "/home/u/.local/share/BVHEICConverter".
    return common.empty() ? std::string() : common + "/" + kProgramFolderName;
}

std::string CommonAppData()
{
    // With the override set, the common folder is its parent: "/srv/bvheic" gives "/srv",
    // "/bvheic" gives "/", and a name without any slash gives empty.
    if (!Env("BVHEIC_DATA_DIR").empty()) {
        const std::string data = ProgramDataUtf8();
        const std::size_t slash = data.find_last_of('/');
        if (slash == std::string::npos)
            return {};
        return slash == 0 ? "/" : data.substr(0, slash);
    }
    return BaseDir("XDG_DATA_HOME", ".local/share");
}

std::string Folder(int csidl)
{
    // Codes not listed come back empty, which SHGetSpecialFolderPathW reports as FALSE.
    switch (csidl) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
        return UserDir("XDG_DESKTOP_DIR", "Desktop");
    case CSIDL_PERSONAL:
        return UserDir("XDG_DOCUMENTS_DIR", nullptr);
    case CSIDL_MYMUSIC:
        return UserDir("XDG_MUSIC_DIR", nullptr);
    case CSIDL_MYVIDEO:
        return UserDir("XDG_VIDEOS_DIR", nullptr);
    case CSIDL_MYPICTURES:
        return UserDir("XDG_PICTURES_DIR", nullptr);
    case CSIDL_APPDATA:
        return BaseDir("XDG_CONFIG_HOME", ".config");
    case CSIDL_LOCAL_APPDATA:
        return BaseDir("XDG_DATA_HOME", ".local/share");
    case CSIDL_COMMON_APPDATA:
        return CommonAppData();
    case CSIDL_PROFILE:
        return Home();
    case CSIDL_STARTUP: {
        const std::string config = BaseDir("XDG_CONFIG_HOME", ".config");
        return config.empty() ? config : config + "/autostart";
    }
    case CSIDL_PROGRAMS: {
        const std::string data = BaseDir("XDG_DATA_HOME", ".local/share");
        return data.empty() ? data : data + "/applications";
    }
    // Fixed system paths that no environment variable changes.
    case CSIDL_COMMON_PROGRAMS:
        return "/usr/share/applications";
    case CSIDL_FONTS: {
        const std::string data = BaseDir("XDG_DATA_HOME", ".local/share");
        return data.empty() ? data : data + "/fonts";
    }
    case CSIDL_PROGRAM_FILES:
        return "/opt";
    default:
        return {};
    }
}

} // namespace

BOOL SHGetSpecialFolderPathW(HWND, LPWSTR path, int csidl, BOOL)
{
    if (path == nullptr)
        return FALSE;
    // Cleared first so that every failure below still leaves an empty string in the buffer.
    path[0] = 0;
    const std::wstring folder = win::SpecialFolder(csidl);
    // Refuses a path that needs more than MAX_PATH wide characters once its terminator is counted.
    if (folder.empty() || folder.size() >= MAX_PATH)
        return FALSE;
    std::wcscpy(path, folder.c_str());
    return TRUE;
}

HRESULT SHGetKnownFolderPath(const KNOWNFOLDERID& id, DWORD, HANDLE, LPWSTR* path)
{
    if (path == nullptr)
        return E_INVALIDARG;
    *path = nullptr;
    // Only the Downloads id is known; any other GUID fails with *path left null.
    if (std::memcmp(&id, &FOLDERID_Downloads, sizeof(GUID)) != 0)
        return E_FAIL;
    const std::wstring folder = win::FromUtf8(UserDir("XDG_DOWNLOAD_DIR", nullptr));
    if (folder.empty())
        return E_FAIL;
    // Allocated with malloc because CoTaskMemFree below releases with free.
    auto* copy = static_cast<wchar_t*>(std::malloc((folder.size() + 1) * sizeof(wchar_t)));
    if (copy == nullptr)
        return E_FAIL;
    std::wcscpy(copy, folder.c_str());
    *path = copy;
    return S_OK;
}

void CoTaskMemFree(LPVOID memory) { std::free(memory); }

namespace win {

std::wstring ProgramDataFolder() { return FromUtf8(ProgramDataUtf8()); }

std::wstring ProgramDataFolderName()
{
    // Yields the last path component, e.g. "BVHEICConverter" by default, or the whole string when
    // it has no slash.
    const std::string data = ProgramDataUtf8();
    const std::size_t slash = data.find_last_of('/');
    return FromUtf8(slash == std::string::npos ? data : data.substr(slash + 1));
}

std::wstring SpecialFolder(int csidl) { return FromUtf8(Folder(csidl)); }

} // namespace win
