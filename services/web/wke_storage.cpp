/*
 * Works out the folder and the two file paths where the web views keep cookies and local storage,
 * and creates them with owner-only permissions before a view receives the paths. Each call
 * recomputes the paths from the common application-data folder plus the program's data folder
 * name.
 */
#include "web/wke_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "path/folder_tree.h"
#include "path/path_text.h"
#include "sys/special_folder.h"
#include "win/special_folders.h"
#include "win/utf8.h"

namespace {

// The file exists afterwards and only its owner may read or write it.
void PrepareFile(const std::wstring& path)
{
    const std::string file = win::ToUtf8(path);
    // O_CREAT without O_TRUNC keeps any existing content, and O_NOFOLLOW makes the open fail on a
    // symbolic link. fchmod then sets 0600 whatever the umask or an existing file's mode.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
}

} // namespace

std::wstring WkeStorageDir()
{
    // The program-data folder, as the common application-data folder gives it.
    std::wstring dir = CSysSpecialFolder::GetFolderPath(CSIDL_COMMON_APPDATA);
    if (dir.empty())
        return dir;
    // A separator is added and normalised both before and after the folder name, so the file names
    // are appended directly.
    AddBackslash(dir);
    NormalizePathSlashes(dir);
    dir += win::ProgramDataFolderName();
    AddBackslash(dir);
    NormalizePathSlashes(dir);
    return dir;
}

std::wstring WkeCookieJarPath()
{
    const std::wstring dir = WkeStorageDir();
    return dir.empty() ? dir : dir + L"cookie.dat";
}

std::wstring WkeLocalStoragePath()
{
    const std::wstring dir = WkeStorageDir();
    return dir.empty() ? dir : dir + L"localstorage.dat";
}

bool PrepareWkeStorage()
{
    const std::wstring dir = WkeStorageDir();
    if (dir.empty())
        return false;
    // A folder that cannot be made returns false before the files are touched. chmod then
    // restricts the folder to its owner.
    if (!MakeFolders(dir))
        return false;
    ::chmod(win::ToUtf8(dir).c_str(), 0700);
    // Both files are attempted whether or not each open succeeds; the true result speaks only for
    // the folder.
    PrepareFile(WkeCookieJarPath());
    PrepareFile(WkeLocalStoragePath());
    return true;
}
