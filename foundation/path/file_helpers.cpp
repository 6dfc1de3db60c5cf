/*
 * Application-level file helpers built on std::filesystem, POSIX stat and the project's path and
 * drive helpers. Each one reports failure only through its return value. Copying and deleting are
 * kept narrow: a copy is written beside the target, and deletion refuses trees and the root.
 */
#include "path/file_helpers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "path/file_system.h"
#include "path/file_tests.h"
#include "path/folder_tree.h"
#include "path/path_separator.h"
#include "sys/drive_list.h"
#include "sys/file_version.h"
#include "text/convert.h"

namespace fs = std::filesystem;

namespace {

fs::path Native(const std::wstring& path) { return fs::path(UnicodeToUtf8(path)); }

} // namespace

std::uint64_t GetFileSizeByFind(const std::wstring& path)
{
    struct stat st {};
    // stat follows links, so a link reports its target's size; a folder or a failed stat gives 0.
    if (path.empty() || stat(UnicodeToUtf8(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

bool CopyFileReplacing(const std::wstring& source, const std::wstring& target)
{
    std::error_code error;
    const fs::path to = Native(target);
    if (!fs::is_regular_file(Native(source), error) || to.filename().empty())
        return false;
    fs::path temp = to;
    // For example, "/a/b.jpg" in process 4211 is copied to "/a/b.jpg.copy-4211".
    // copy_options::none fails if that name is already taken, instead of overwriting it.
    temp += ".copy-" + std::to_string(getpid());
    if (!fs::copy_file(Native(source), temp, fs::copy_options::none, error))
        return false;
    // Renaming within one folder replaces the target in one step; if it fails, the copy is removed
    // and the target stays untouched.
    fs::rename(temp, to, error);
    if (error) {
        fs::remove(temp, error);
        return false;
    }
    return true;
}

bool IsValidFileName(const std::wstring& /*folder*/, const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L"..")
        return false;
    if (name.find(kPathSeparator) != std::wstring::npos || name.find(L'\0') != std::wstring::npos)
        return false;
    const std::string narrow = UnicodeToUtf8(name);
    // An empty conversion result is refused too; the length limit counts UTF-8 bytes, not
    // characters.
    return !narrow.empty() && narrow.size() <= 255;
}

bool ClearFolderFiles(const std::wstring& folder)
{
    if (!IsDirectory(folder)) {
        MakeFolder(folder);
        return true;
    }
    RemoveFilesIn(folder, L"");
    return true;
}

bool ShellDeletePath(std::wstring path)
{
    // Trailing separators are stripped (so "/a/b//" becomes "/a/b"), but a lone "/" is kept so the
    // root check below catches it.
    while (path.size() > 1 && path.back() == kPathSeparator)
        path.pop_back();
    if (path.empty() || path == std::wstring(1, kPathSeparator))
        return false;
    // A file or link is tried first; only when that fails is the path treated as a folder that
    // must be empty.
    return RemoveNonFolderEntry(path) || RemoveEmptyFolder(path);
}

bool GetFileVersion(const std::wstring& path, std::uint32_t& major, std::uint32_t& minor, std::uint32_t& build,
                    std::uint32_t& revision)
{
    VersionRecord record;
    if (!ReadFileVersionRecord(path, record))
        return false;
    record.CopyTo(major, minor, build, revision);
    return true;
}

std::wstring GetExeDir()
{
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return Utf8ToUnicode(exe.parent_path().string());
}

std::uint64_t GetDiskFreeBytes(const std::wstring& path) { return GetDriveFreeSpace(path); }
