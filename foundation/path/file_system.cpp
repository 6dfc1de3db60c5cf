/*
 * Thin wrappers that turn wide paths into UTF-8 and put the questions to POSIX calls that inspect,
 * create or remove entries. Links are examined with lstat, so a link is judged and removed as
 * itself. CreateNewFile records the device and inode of the file it makes. RemoveOwnFile compares
 * IdentityOf's current answer against that record before unlinking, so a different file put under
 * the same name stays.
 */
#include "path/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "text/convert.h"
#include "win/file.h"

bool PathExists(const std::wstring& path)
{
    struct stat st {};
    return !path.empty() && lstat(UnicodeToUtf8(path).c_str(), &st) == 0;
}

FileIdentity FolderIdentityOf(const std::wstring& path)
{
    FileIdentity identity;
    identity.valid = win::FolderIdentity(UnicodeToUtf8(path), &identity.device, &identity.inode);
    return identity;
}

bool RemoveNonFolderEntry(const std::wstring& path)
{
    const std::string native = UnicodeToUtf8(path);
    struct stat st {};
    return !path.empty() && lstat(native.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && unlink(native.c_str()) == 0;
}

bool RemoveEmptyFolder(const std::wstring& path) { return !path.empty() && rmdir(UnicodeToUtf8(path).c_str()) == 0; }

CreateResult CreateNewFile(const std::wstring& path, FileIdentity* identity)
{
    if (path.empty())
        return CreateResult::Failed;
    // O_EXCL makes the creation and the existence test one step: EEXIST reports Exists, and an
    // existing file is never opened or truncated.
    const int fd = open(UnicodeToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return errno == EEXIST ? CreateResult::Exists : CreateResult::Failed;
    if (identity != nullptr) {
        // The identity is cleared first, so a failing fstat leaves it invalid rather than holding
        // stale values.
        struct stat st {};
        *identity = {};
        if (fstat(fd, &st) == 0)
            *identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), true};
    }
    close(fd);
    return CreateResult::Created;
}

FileIdentity IdentityOf(const std::wstring& path)
{
    struct stat st {};
    // A link, folder or device gives an invalid identity, so RemoveOwnFile refuses to remove it.
    if (lstat(UnicodeToUtf8(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), true};
}

bool RemoveOwnFile(const std::wstring& path, const FileIdentity& identity)
{
    if (!identity.valid)
        return false;
    const FileIdentity now = IdentityOf(path);
    if (!now.valid || now.device != identity.device || now.inode != identity.inode)
        return false;
    return unlink(UnicodeToUtf8(path).c_str()) == 0;
}
