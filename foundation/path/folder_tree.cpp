#include "path/folder_tree.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "path/file_tests.h"
#include "path/path_separator.h"
#include "path/path_text.h"
#include "text/convert.h"
#include "win/errors.h"
#include "win/shell.h"

namespace {

bool MakeFolder(const std::wstring& path) { return ::mkdir(UnicodeToUtf8(path).c_str(), 0777) == 0; }

int CreateWithShell(const std::wstring& path)
{
    const int result = SHCreateDirectoryExW(nullptr, path.c_str(), nullptr);
    const bool accepted = result == static_cast<int>(ERROR_SUCCESS) || result == static_cast<int>(ERROR_FILE_EXISTS) ||
                          result == static_cast<int>(ERROR_ALREADY_EXISTS);
    // A file in the way is no folder.
    return accepted && IsDirectory(path) ? 0 : -1;
}

} // namespace

bool ListFolder(const std::wstring& folder, std::vector<std::wstring>& names)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(UnicodeToUtf8(folder).c_str()), ::closedir);
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(Utf8ToUnicode(name));
    }
    return true;
}

int CreateFolderTree(const wchar_t* path)
{
    if (path == nullptr)
        return 22;
    if (IsDirectory(path))
        return 0;
    std::wstring copy = path;
    while (!copy.empty() && copy.back() == kPathSeparator)
        copy.pop_back();
    // From the first folder below the root: the root itself is never made.
    for (std::size_t i = 1; i < copy.size(); ++i) {
        if (copy[i] != kPathSeparator)
            continue;
        const std::wstring partial = copy.substr(0, i);
        if (!FileOrFolderExists(partial) && !MakeFolder(partial))
            return -1;
    }
    if (MakeFolder(copy))
        return 0;
    return IsDirectory(copy) ? 0 : -1;
}

int CreateFolderTreeA(const char* path)
{
    if (path == nullptr)
        return CreateFolderTree(nullptr);
    return CreateFolderTree(AnsiToUnicode(std::string(path)).c_str());
}

int CreateParentFolder(const wchar_t* path)
{
    if (path == nullptr)
        return -1;
    if (FileOrFolderExists(path))
        return 0;
    std::wstring drive, folder, title, ext, lastFolder, folderPath;
    if (!SplitPathEx(path, drive, folder, title, ext, lastFolder, folderPath))
        return -1;
    if (IsDirectory(folderPath))
        return 0;
    return CreateWithShell(folderPath);
}

int CreateFolderShell(const std::wstring& path) { return CreateWithShell(path); }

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
    EmptyFolder(folder, removeSubfolders);
    return ::rmdir(UnicodeToUtf8(folder).c_str()) == 0;
}
