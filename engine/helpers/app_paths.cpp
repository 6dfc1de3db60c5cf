/*
 * Works out where the program keeps its files for the current user, following the XDG layout. The
 * data folder comes from an environment override, else from XDG_DATA_HOME or ~/.local/share joined
 * with the product name. The config file, temp folder and log folder are built under it, and each
 * comes back empty when no data folder can be found. The desktop, music and video folders are read
 * from user-dirs.dirs. WriteLogFile appends the text to a log file named after the current UTC
 * second.
 */
#include "helpers/app_paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "helpers/path_parts.h"
#include "helpers/product.h"
#include "output/file_system.h"
#include "text/convert.h"
#include "text/format.h"

CSrvProduct* g_SrvProduct = new CSrvProduct();

namespace {

std::string EnvText(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string HomeDir()
{
    // HOME wins; the password database is asked only when HOME is unset or empty.
    std::string home = EnvText("HOME");
    if (home.empty()) {
        if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr)
            home = pw->pw_dir;
    }
    return home;
}

std::wstring WithoutTrailingSep(std::wstring path)
{
    // Removes every trailing separator, not just one, yet a lone "/" stays.
    while (path.size() > 1 && path.back() == ENGINE_PATH_SEP)
        path.pop_back();
    return path;
}

// Reads XDG_<key>_DIR from the user's user-dirs.dirs ("$HOME/Desktop" form),
// else home/<fallback>; empty without a home folder.
std::wstring UserDir(const std::string& key, const std::string& fallback)
{
    const std::string home = HomeDir();
    if (home.empty())
        return {};
    std::string config = EnvText("XDG_CONFIG_HOME");
    if (config.empty())
        config = home + "/.config";
    std::ifstream file(config + "/user-dirs.dirs");
    const std::string prefix = "XDG_" + key + "_DIR=\"";
    std::string line;
    while (std::getline(file, line)) {
        // The size test ensures the closing quote is not the opening one, so the substring below
        // never has a negative length.
        if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 1 || line.back() != '"')
            continue;
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        // "$HOME/Desktop" becomes home + "/Desktop".
        if (value.rfind("$HOME", 0) == 0)
            value = home + value.substr(5);
        // A relative value is skipped and the search goes on; if no absolute line is found,
        // home/fallback is used.
        if (!value.empty() && value[0] == '/')
            return WithoutTrailingSep(Utf8ToUnicode(value));
    }
    return Utf8ToUnicode(home + "/" + fallback);
}

} // namespace

bool CBLLAppSelfCheck::Check()
{
    if (!IsDataDirPresent())
        return false;
    return PathExists(GetConfigIniPath());
}

bool IsDataDirPresent()
{
    const std::wstring dir = GetAppDataDir();
    return !dir.empty() && IsFolder(dir);
}

bool IsConfigIniPresent()
{
    const std::wstring path = GetConfigIniPath();
    return !path.empty() && PathExists(path);
}

std::wstring GetCommonAppDataDir()
{
    std::string base = EnvText("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as with an unset one.
    if (base.empty() || base[0] != '/') {
        const std::string home = HomeDir();
        if (home.empty())
            return {};
        base = home + "/.local/share";
    }
    return WithoutTrailingSep(Utf8ToUnicode(base));
}

std::wstring GetAppDataDir()
{
    const std::string overridden = EnvText("BVHEIC_DATA_DIR");
    // The override is taken as it stands, even when relative, and always ends with exactly one
    // separator.
    if (!overridden.empty())
        return WithoutTrailingSep(Utf8ToUnicode(overridden)) + ENGINE_PATH_SEP;
    const std::wstring common = GetCommonAppDataDir();
    if (common.empty())
        return {};
    // Ending in a separator lets InDataDir append a name directly.
    return JoinFolder(common, PRODUCT_INTERNAL_NAME) + ENGINE_PATH_SEP;
}

namespace {

std::wstring InDataDir(const std::wstring& name)
{
    const std::wstring dir = GetAppDataDir();
    return dir.empty() ? std::wstring() : dir + name;
}

} // namespace

std::wstring GetConfigIniPath()
{
    return InDataDir(L"config.ini");
}

std::wstring GetConfigIniFilePath()
{
    return GetConfigIniPath();
}

std::wstring GetDataTempDir()
{
    return InDataDir(std::wstring(L"temp") + ENGINE_PATH_SEP);
}

std::wstring GetLogDir()
{
    return InDataDir(std::wstring(L"log") + ENGINE_PATH_SEP);
}

std::wstring GetLogFileName(const std::tm& utc)
{
    // The year is printed with four digits, so the name reads yyyymmddhhmmss.log and sorts by
    // time.
    return FormatWString(L"%02d%02d%02d%02d%02d%02d.log", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                         utc.tm_hour, utc.tm_min, utc.tm_sec);
}

std::wstring GetLogFilePath()
{
    const std::wstring dir = GetLogDir();
    if (dir.empty())
        return {};
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return dir + GetLogFileName(utc);
}

void WriteLogFile(const std::string& text)
{
    const std::wstring path = GetLogFilePath();
    if (path.empty())
        return;
    // Appending keeps an earlier log of the same second.
    const int fd = open(UnicodeToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return;
    const char* data = text.data();
    std::size_t left = text.size();
    // write may take only part of the text, so the loop continues from where it stopped; an error
    // or a zero write ends it, and the rest is dropped.
    while (left > 0) {
        const ssize_t written = write(fd, data, left);
        if (written <= 0)
            break;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    close(fd);
}

std::wstring GetDesktopDir()
{
    return UserDir("DESKTOP", "Desktop");
}

std::wstring GetCommonMusicDir()
{
    return UserDir("MUSIC", "Music");
}

std::wstring GetCommonVideosDir()
{
    const std::wstring dir = UserDir("VIDEOS", "Videos");
    // Falls back to the root folder when there is no home folder.
    return dir.empty() ? std::wstring(1, ENGINE_PATH_SEP) : dir;
}
