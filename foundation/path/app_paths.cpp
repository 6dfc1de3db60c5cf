#include "path/app_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "path/file_system.h"
#include "path/file_tests.h"
#include "path/path_separator.h"
#include "path/path_text.h"
#include "sys/special_folder.h"
#include "text/convert.h"
#include "text/format.h"
#include "win/special_folders.h"

CSrvProduct* g_SrvProduct = new CSrvProduct();

bool CBLLAppSelfCheck::Check()
{
    if (!IsDataDirPresent())
        return false;
    return PathExists(GetConfigIniPath());
}

bool IsDataDirPresent()
{
    const std::wstring dir = GetAppDataDir();
    return !dir.empty() && IsDirectory(dir);
}

bool IsConfigIniPresent()
{
    const std::wstring path = GetConfigIniPath();
    return !path.empty() && PathExists(path);
}

std::wstring GetCommonAppDataDir() { return win::SpecialFolder(CSIDL_LOCAL_APPDATA); }

namespace {

// A folder of the program's own data may only be used when it is the user's
// own folder and not a link, and nobody else could have put names in it:
// the program reads what it finds there and replaces or removes names in
// it. A folder not made yet is fine; whoever makes it makes it the user's.
bool IsOwnDataFolder(const std::wstring& folder)
{
    struct stat st {};
    if (::lstat(UnicodeToUtf8(folder).c_str(), &st) != 0)
        return errno == ENOENT;
    const bool othersWrite = (st.st_mode & S_IWOTH) != 0 || ((st.st_mode & S_IWGRP) != 0 && st.st_gid != ::getegid());
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && !othersWrite;
}

} // namespace

std::wstring GetAppDataDir()
{
    // The program's folder inside the common application-data folder (the
    // user's own: a folder every user could write is no place for settings).
    const std::wstring common = CSysSpecialFolder::GetFolderPath(CSIDL_COMMON_APPDATA);
    const std::wstring name = win::ProgramDataFolderName();
    if (common.empty() || name.empty())
        return {};
    std::wstring dir = common + name;
    if (!IsOwnDataFolder(dir))
        return {};
    AddBackslash(dir);
    return dir;
}

std::wstring GetModuleImageDir()
{
    const std::wstring data = GetAppDataDir();
    if (data.empty())
        return {};
    const std::wstring dir = data + L"module-image";
    return IsOwnDataFolder(dir) ? dir + kPathSeparator : std::wstring();
}

namespace {

std::wstring InDataDir(const std::wstring& name)
{
    const std::wstring dir = GetAppDataDir();
    return dir.empty() ? std::wstring() : dir + name;
}

} // namespace

std::wstring GetConfigIniPath() { return InDataDir(L"config.ini"); }

std::wstring GetConfigIniFilePath() { return GetConfigIniPath(); }

std::wstring GetDataTempDir() { return InDataDir(std::wstring(L"temp") + kPathSeparator); }

std::wstring GetLogDir() { return InDataDir(std::wstring(L"log") + kPathSeparator); }

std::wstring GetLogFileName(const std::tm& utc)
{
    return FormatWString(L"%02d%02d%02d%02d%02d%02d.log", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
                         utc.tm_min, utc.tm_sec);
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
    while (left > 0) {
        const ssize_t written = write(fd, data, left);
        if (written <= 0)
            break;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    close(fd);
}

namespace {

// A special folder without its trailing separator ("/" stays).
std::wstring Bare(std::wstring folder)
{
    if (folder.size() > 1 && folder.back() == kPathSeparator)
        folder.pop_back();
    return folder;
}

} // namespace

std::wstring GetDesktopDir() { return Bare(CSysSpecialFolder::GetDesktopDirPath()); }

std::wstring GetDefaultOutputDir()
{
    const std::wstring desktop = GetDesktopDir();
    if (!desktop.empty() && IsDirectory(desktop))
        return desktop;
    return Bare(CSysSpecialFolder::GetProfilePath());
}

std::wstring GetCommonMusicDir() { return Bare(CSysSpecialFolder::GetMusicPath()); }

std::wstring GetCommonVideosDir()
{
    const std::wstring dir = Bare(CSysSpecialFolder::GetVideosPath());
    return dir.empty() ? std::wstring(1, kPathSeparator) : dir;
}
