/*
 * Carries out shell file operations on POSIX paths. SHFileOperationW splits its list of sources
 * and deletes, copies or moves each in turn, stopping at the first error. Every source first
 * passes CheckSource, which refuses empty paths and file system roots. Copies and moves put the
 * source inside the target when the target is an existing folder, can pick a free "name (n)" on a
 * collision, and fall back from rename to copy plus delete across file systems.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "win/errors.h"
#include "win/file.h"
#include "win/shell.h"
#include "win/utf8.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> SplitList(LPCWSTR list)
{
    std::vector<std::string> paths;
    if (list == nullptr)
        return paths;
    // An empty first entry ends the list at once; it stays as one empty path
    // so that the caller refuses it rather than doing nothing.
    if (*list == 0)
        return {std::string()};
    // The list is NUL-separated and ends at an empty entry: "a", NUL, "b", NUL, NUL gives a and b.
    for (const wchar_t* p = list; *p != 0; p += std::char_traits<wchar_t>::length(p) + 1)
        paths.push_back(win::ToUtf8(p));
    return paths;
}

int ErrorOf(const std::error_code& ec) { return static_cast<int>(win::ErrorFromErrno(ec.value())); }

bool IsRootUtf8(const std::string& path)
{
    if (path.empty())
        return false;
    const fs::path lexical = fs::path(path).lexically_normal();
    // After normalizing, "/" or a path with nothing after its root counts as a root only when
    // absolute.
    if (lexical == "/" || lexical.relative_path().empty())
        return lexical.is_absolute();
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    struct stat parent {};
    if (!win::FolderIdentity(path, &device, &inode))
        return false;
    if (::stat((path + "/..").c_str(), &parent) != 0)
        return false;
    // Otherwise a folder counts as a root when it lies on a different device from its parent, as a
    // mount point does, or when it shares its parent's inode.
    return device != static_cast<std::uint64_t>(parent.st_dev) || inode == static_cast<std::uint64_t>(parent.st_ino);
}

// Refuses what no shell operation may touch.
int CheckSource(const std::string& path)
{
    if (path.empty() || IsRootUtf8(path))
        return static_cast<int>(ERROR_INVALID_PARAMETER);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return static_cast<int>(win::ErrorFromErrno(errno));
    return 0;
}

bool Exists(const fs::path& p)
{
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// "title (n).ext" with the first n from 2 that names nothing.
fs::path FreeName(const fs::path& taken, bool isFolder)
{
    const fs::path folder = taken.parent_path();
    const std::string stem = isFolder ? taken.filename().string() : taken.stem().string();
    const std::string ext = isFolder ? std::string() : taken.extension().string();
    for (int n = 2;; ++n) {
        // For example, a taken "a/report.txt" gives "a/report (2).txt", and a taken folder
        // "a/docs" gives "a/docs (2)".
        fs::path candidate = folder / (stem + " (" + std::to_string(n) + ")" + ext);
        if (!Exists(candidate))
            return candidate;
    }
}

// The file, link or folder at `path` and, for a folder, everything in it
// that lies on its own file system.
int RemoveAll(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return static_cast<int>(win::ErrorFromErrno(errno));
    // Folders are emptied by RemoveTree and then removed. Anything else, symbolic links included,
    // is unlinked, so a link is never followed.
    if (S_ISDIR(st.st_mode)) {
        if (int error = win::RemoveTree(path, win::TreeRemoval::WithSubfolders))
            return static_cast<int>(win::ErrorFromErrno(error));
        return ::rmdir(path.c_str()) == 0 ? 0 : static_cast<int>(win::ErrorFromErrno(errno));
    }
    return ::unlink(path.c_str()) == 0 ? 0 : static_cast<int>(win::ErrorFromErrno(errno));
}

int Delete(const std::string& path)
{
    if (int refused = CheckSource(path))
        return refused;
    return RemoveAll(path);
}

int CopyOrMove(const std::string& source, const std::string& target, bool move, bool renameOnCollision)
{
    if (int refused = CheckSource(source))
        return refused;
    if (target.empty())
        return static_cast<int>(ERROR_INVALID_PARAMETER);
    std::error_code ec;
    const fs::path src(source);
    const bool srcIsFolder = fs::is_directory(fs::symlink_status(src, ec));
    fs::path dest(target);
    // An existing target folder receives the source under its own name, so copying "/a/x.txt" to
    // "/b" gives "/b/x.txt".
    if (win::FolderIdentity(dest.string()))
        dest /= src.lexically_normal().filename();
    if (renameOnCollision && Exists(dest))
        dest = FreeName(dest, srcIsFolder);
    const fs::path absSrc = fs::absolute(src, ec).lexically_normal();
    const fs::path absDest = fs::absolute(dest, ec).lexically_normal();
    if (srcIsFolder) {
        // A folder may not go into itself.
        auto [mismatch, end] = std::mismatch(absSrc.begin(), absSrc.end(), absDest.begin(), absDest.end());
        // Compares path components. If all of the source's components begin the target, as with
        // "/a/b" into "/a/b/c" or onto itself, the folder is refused.
        if (mismatch == absSrc.end())
            return static_cast<int>(ERROR_INVALID_PARAMETER);
    }
    if (move) {
        fs::rename(src, dest, ec);
        if (!ec)
            return 0;
        // Only a cross-device rename falls back to copying and then deleting the source; any other
        // failure is returned.
        if (ec.value() != EXDEV)
            return ErrorOf(ec);
        ec.clear();
    }
    // Refuses to copy a file onto itself. A move reaches this point only after a cross-device
    // rename has failed.
    if (absSrc == absDest)
        return static_cast<int>(ERROR_ALREADY_EXISTS);
    // Symbolic links are copied as links, and existing files are overwritten.
    fs::copy(src, dest,
             fs::copy_options::recursive | fs::copy_options::copy_symlinks | fs::copy_options::overwrite_existing, ec);
    if (ec)
        return ErrorOf(ec);
    return move ? RemoveAll(source) : 0;
}

} // namespace

int SHFileOperationW(SHFILEOPSTRUCTW* op)
{
    if (op == nullptr)
        return static_cast<int>(ERROR_INVALID_PARAMETER);
    op->fAnyOperationsAborted = FALSE;
    const std::vector<std::string> sources = SplitList(op->pFrom);
    if (sources.empty())
        return static_cast<int>(ERROR_INVALID_PARAMETER);
    const std::string target = win::ToUtf8(op->pTo);
    const bool rename = (op->fFlags & FOF_RENAMEONCOLLISION) != 0;
    for (const std::string& source : sources) {
        int result = 0;
        switch (op->wFunc) {
        case FO_DELETE:
            result = Delete(source);
            break;
        case FO_COPY:
            result = CopyOrMove(source, target, false, rename);
            break;
        case FO_MOVE:
        // FO_RENAME behaves as FO_MOVE.
        case FO_RENAME:
            result = CopyOrMove(source, target, true, rename);
            break;
        default:
            result = static_cast<int>(ERROR_INVALID_PARAMETER);
        }
        // Sources already handled stay done, and only the first error is returned.
        if (result != 0) {
            op->fAnyOperationsAborted = TRUE;
            return result;
        }
    }
    return 0;
}

int SHCreateDirectoryExW(HWND, LPCWSTR path, const void*)
{
    const std::string name = win::ToUtf8(path);
    if (name.empty())
        return static_cast<int>(ERROR_BAD_PATHNAME);
    // An existing folder and an existing non-folder give different codes. Missing parents are
    // created.
    if (win::FolderIdentity(name))
        return static_cast<int>(ERROR_ALREADY_EXISTS);
    std::error_code ec;
    if (fs::exists(fs::status(name, ec)))
        return static_cast<int>(ERROR_FILE_EXISTS);
    fs::create_directories(name, ec);
    if (ec)
        return ErrorOf(ec);
    return static_cast<int>(ERROR_SUCCESS);
}

namespace win {

bool IsFileSystemRoot(LPCWSTR path) { return IsRootUtf8(ToUtf8(path)); }

} // namespace win
