/*
 * Locates the program file through /proc/self/exe, and finds the current, system, temporary and
 * application-data folders. Each folder it returns ends in one separator.
 */
#include "path/program_folders.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "path/file_tests.h"
#include "path/path_separator.h"
#include "path/path_text.h"
#include "text/convert.h"
#include "win/special_folders.h"

namespace {

constexpr const wchar_t* kSystemDir = L"/usr/lib/";

} // namespace

bool GetModuleFilePath(std::wstring& out)
{
    std::vector<char> buffer(kMaxPath + 1);
    // readlink writes no NUL, so n gives the length; a result that fills the buffer may be cut
    // short and is refused.
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size() - 1)
        return false;
    out = Utf8ToUnicode(std::string(buffer.data(), static_cast<std::size_t>(n)));
    return !out.empty();
}

bool GetModuleDir(std::wstring& out)
{
    std::wstring file;
    if (!GetModuleFilePath(file))
        return false;
    const std::size_t slash = file.rfind(kPathSeparator);
    if (slash == std::wstring::npos)
        return false;
    // The separator is kept: "/opt/app/run" gives "/opt/app/".
    out = file.substr(0, slash + 1);
    return true;
}

bool GetCurrentDir(std::wstring& out)
{
    std::vector<char> buffer(kMaxPath + 1);
    if (::getcwd(buffer.data(), buffer.size()) == nullptr)
        return false;
    std::wstring cwd = Utf8ToUnicode(std::string(buffer.data()));
    if (cwd.empty())
        return false;
    AddBackslash(cwd);
    out = std::move(cwd);
    return true;
}

bool GetSystemDir(std::wstring& out)
{
    // The fixed folder is reported only when it exists as a folder.
    if (!IsDirectory(kSystemDir))
        return false;
    out = kSystemDir;
    return true;
}

std::wstring GetTempDir()
{
    const char* tmpdir = std::getenv("TMPDIR");
    // A TMPDIR that is unset or not absolute falls back to /tmp.
    std::wstring dir = tmpdir != nullptr && *tmpdir == '/' ? Utf8ToUnicode(std::string(tmpdir)) : L"/tmp";
    // The folder must exist, as only an existing path has a long form.
    if (!IsDirectory(dir))
        return {};
    AddBackslash(dir);
    NormalizePathSlashes(dir);
    return dir;
}

std::wstring GetLocalAppDataDir()
{
    std::wstring dir = win::SpecialFolder(CSIDL_LOCAL_APPDATA);
    // An empty answer stays empty, since AddBackslash leaves an empty path alone.
    AddBackslash(dir);
    return dir;
}
