/*
 * Folder creation goes through MakeFolders, whose answer is judged by IsDirectory rather than by
 * the shell call; the integer wrappers map that answer to 0 or -1. RemoveFilesIn opens the folder
 * once without following a link and works relative to that descriptor, while ListFolder reads
 * names through opendir. EmptyFolder and DeleteFolder refuse empty paths and paths that
 * win::IsFileSystemRoot accepts before handing the tree to win::RemoveTree.
 */
#include "path/folder_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "path/file_system.h"
#include "path/file_tests.h"
#include "path/path_separator.h"
#include "path/path_text.h"
#include "text/convert.h"
#include "win/errors.h"
#include "win/shell.h"

// Mode 0777 is narrowed by the process umask; an existing folder makes mkdir fail.
bool MakeFolder(const std::wstring& path) { return !path.empty() && ::mkdir(UnicodeToUtf8(path).c_str(), 0777) == 0; }

bool MakeFolders(const std::wstring& path)
{
    if (path.empty())
        return false;
    // Whatever the shell call answers, only a folder at the path counts.
    SHCreateDirectoryExW(nullptr, path.c_str(), nullptr);
    return IsDirectory(path);
}

void RemoveFilesIn(const std::wstring& folder, const std::wstring& prefix)
{
    std::string path = UnicodeToUtf8(folder);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back(); // a closing slash would have the link at the end followed
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    // When fdopendir succeeds, it takes over fd and closedir later closes it; fd is closed here
    // only when fdopendir fails.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), ::closedir);
    if (!dir) {
        ::close(fd);
        return;
    }
    const std::string start = UnicodeToUtf8(prefix);
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        struct stat st {};
        // An empty prefix matches every name. With the prefix "log_", "log_1.txt" is removed and
        // "lo" stays, because compare treats a shorter name as different. AT_SYMLINK_NOFOLLOW
        // judges a link as itself, so a link to a folder is unlinked.
        if (name == "." || name == ".." || name.compare(0, start.size(), start) != 0 ||
            ::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode))
            continue;
        ::unlinkat(fd, name.c_str(), 0);
    }
}

bool ListFolder(const std::wstring& folder, std::vector<std::wstring>& names)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(UnicodeToUtf8(folder).c_str()), ::closedir);
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        // Names are appended, and the earlier contents of names are kept.
        if (name != "." && name != "..")
            names.push_back(Utf8ToUnicode(name));
    }
    return true;
}

int CreateFolderTree(const wchar_t* path)
{
    if (path == nullptr)
        return 22;
    return MakeFolders(path) ? 0 : -1;
}

int CreateFolderTreeA(const char* path)
{
    // A null narrow path gets the same code as a null wide one.
    if (path == nullptr)
        return CreateFolderTree(nullptr);
    return CreateFolderTree(AnsiToUnicode(std::string(path)).c_str());
}

int CreateParentFolder(const wchar_t* path)
{
    if (path == nullptr)
        return -1;
    // Anything already at the path, file or folder, ends the call with 0 and nothing is created.
    if (FileOrFolderExists(path))
        return 0;
    std::wstring drive, folder, title, ext, lastFolder, folderPath;
    if (!SplitPathEx(path, drive, folder, title, ext, lastFolder, folderPath))
        return -1;
    return MakeFolders(folderPath) ? 0 : -1;
}

int CreateFolderShell(const std::wstring& path) { return MakeFolders(path) ? 0 : -1; }

std::uint32_t EmptyFolder(const wchar_t* folder, std::uint32_t removeSubfolders)
{
    if (folder == nullptr || *folder == 0 || win::IsFileSystemRoot(folder))
        return 0;
    const auto what = removeSubfolders != 0 ? win::TreeRemoval::WithSubfolders : win::TreeRemoval::KeepSubfolders;
    return win::RemoveTree(UnicodeToUtf8(folder), what) == 0 ? 1 : 0;
}

bool DeleteFolder(const wchar_t* folder, std::uint32_t removeSubfolders)
{
    if (folder == nullptr || *folder == 0 || win::IsFileSystemRoot(folder))
        return false;
    // Its result is ignored: rmdir succeeds only on an emptied folder, so rmdir alone decides.
    EmptyFolder(folder, removeSubfolders);
    return ::rmdir(UnicodeToUtf8(folder).c_str()) == 0;
}
