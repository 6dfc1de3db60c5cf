/*
 * Opens files for CreateFileW on top of POSIX descriptors and enforces Windows share modes among
 * the handles this process holds. Each successful open adds an entry (serial, access, share) to a
 * process-wide table keyed by device and inode. The new request is checked against every entry
 * already there, and the descriptor is wrapped in a File that the handle table owns. Destroying
 * the File removes its entry and closes the descriptor. ReadFile, WriteFile and GetFileSize reach
 * the descriptor through the handle; the remaining functions work on paths directly.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "handle_table.h"
#include "win/errors.h"
#include "win/file.h"
#include "win/utf8.h"

namespace {

using FileId = std::pair<dev_t, ino_t>;

// One open handle's record in the sharing table; the serial tells apart several handles on one
// file, so each File removes only its own entry.
struct OpenEntry {
    std::uint64_t serial = 0;
    DWORD access = 0;
    DWORD share = 0;
};

// The sharing table: every open handle of every file, by device and inode.
struct ShareTable {
    std::mutex lock;
    std::map<FileId, std::vector<OpenEntry>> files;
    std::uint64_t nextSerial = 1;
};

// Allocated once and never freed, so File destructors that run during process exit still find the
// table.
ShareTable& TheShareTable()
{
    static ShareTable* table = new ShareTable;
    return *table;
}

// GENERIC_ALL counts as both reading and writing.
bool Reads(DWORD access) { return (access & (GENERIC_READ | GENERIC_ALL)) != 0; }
bool Writes(DWORD access) { return (access & (GENERIC_WRITE | GENERIC_ALL)) != 0; }

// Both directions must hold: the new access must fit the existing entry's share mode, and the
// entry's access must fit the new share mode. For example, an entry opened with GENERIC_READ and
// share FILE_SHARE_READ rejects a later GENERIC_WRITE request, because it does not share writing.
bool Compatible(const OpenEntry& a, DWORD access, DWORD share)
{
    if (Reads(access) && !(a.share & FILE_SHARE_READ))
        return false;
    if (Writes(access) && !(a.share & FILE_SHARE_WRITE))
        return false;
    if (Reads(a.access) && !(share & FILE_SHARE_READ))
        return false;
    if (Writes(a.access) && !(share & FILE_SHARE_WRITE))
        return false;
    return true;
}

class File : public win::detail::KernelObject {
public:
    File(int fd, FileId id, std::uint64_t serial) : m_fd(fd), m_id(id), m_serial(serial) {}
    ~File() override
    {
        ShareTable& table = TheShareTable();
        {
            std::lock_guard guard(table.lock);
            auto it = table.files.find(m_id);
            if (it != table.files.end()) {
                std::erase_if(it->second, [this](const OpenEntry& e) { return e.serial == m_serial; });
                // The key is dropped with its last entry, so the map holds only files that have
                // open handles.
                if (it->second.empty())
                    table.files.erase(it);
            }
        }
        ::close(m_fd);
    }
    int Fd() const { return m_fd; }

private:
    int m_fd;
    FileId m_id;
    std::uint64_t m_serial;
};

HANDLE Fail(DWORD code)
{
    SetLastError(code);
    return INVALID_HANDLE_VALUE;
}

} // namespace

// Maps access to O_RDONLY, O_WRONLY or O_RDWR and the disposition to O_CREAT, O_EXCL and a
// deferred truncation, then opens, checks sharing, truncates and registers the handle. Security
// attributes, flags and the template handle are ignored.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, SECURITY_ATTRIBUTES*, DWORD disposition, DWORD, HANDLE)
{
    const std::string name = win::ToUtf8(path);
    if (name.empty())
        return Fail(ERROR_PATH_NOT_FOUND);

    // O_CLOEXEC keeps the descriptor out of programs started with exec.
    int flags = O_CLOEXEC | O_NONBLOCK;
    if (Reads(access) && Writes(access))
        flags |= O_RDWR;
    else if (Writes(access))
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;

    // O_TRUNC would truncate at open time, so this flag carries the truncation to after the
    // sharing check instead.
    bool truncate = false;
    switch (disposition) {
    // CREATE_NEW makes open fail with EEXIST when the path exists, reported below as
    // ERROR_FILE_EXISTS rather than the generic mapping.
    case CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT;
        truncate = true;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        if (!Writes(access))
            return Fail(ERROR_INVALID_PARAMETER);
        truncate = true;
        break;
    default:
        return Fail(ERROR_INVALID_PARAMETER);
    }
    // CREATE_ALWAYS with read-only access is opened write-only, since ftruncate needs a descriptor
    // open for writing.
    if (truncate && !Writes(access))
        flags = (flags & ~O_RDONLY) | O_WRONLY;

    struct stat before {};
    // Taken before the open so a file this call creates is not reported as already existing;
    // directories are refused before anything is created.
    const bool existed = ::stat(name.c_str(), &before) == 0;
    if (existed && S_ISDIR(before.st_mode))
        return Fail(ERROR_ACCESS_DENIED);

    const int fd = ::open(name.c_str(), flags, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            return Fail(ERROR_FILE_EXISTS);
        win::SetLastErrorFromErrno();
        return INVALID_HANDLE_VALUE;
    }
    // Blocking reads from here on; the non-blocking open only kept a FIFO
    // without a writer from hanging the open itself.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    struct stat st {};
    // Checked again on the descriptor itself, since the path may name something else than at the
    // earlier stat.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return Fail(ERROR_ACCESS_DENIED);
    }
    const FileId id{st.st_dev, st.st_ino};
    std::uint64_t serial = 0;
    {
        ShareTable& table = TheShareTable();
        std::lock_guard guard(table.lock);
        // operator[] makes an empty list for a file not yet in the table, so the first opener
        // never conflicts.
        auto& entries = table.files[id];
        for (const OpenEntry& e : entries) {
            if (!Compatible(e, access, shareMode)) {
                ::close(fd);
                return Fail(ERROR_SHARING_VIOLATION);
            }
        }
        // Serials only grow, so no two live entries share one.
        serial = table.nextSerial++;
        entries.push_back({serial, access, shareMode});
    }
    // From here the File owns both descriptor and entry: if ftruncate fails, returning drops the
    // File, whose destructor removes the entry and closes the descriptor.
    auto file = std::make_shared<File>(fd, id, serial);
    // Truncation comes after the sharing check, so a refused open changes nothing.
    if (truncate && ::ftruncate(fd, 0) != 0) {
        win::SetLastErrorFromErrno();
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = win::detail::AddHandle(std::move(file));
    const bool reportExisting = existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
    SetLastError(reportExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

namespace {

// One read or write on the handle's descriptor, retried when interrupted.
template <typename Op>
BOOL Transfer(HANDLE handle, DWORD* done, Op op)
{
    // The count is cleared first so a failed call reports zero bytes.
    if (done != nullptr)
        *done = 0;
    // A handle to another kind of object fails the dynamic cast and is treated as invalid.
    auto file = win::detail::LookupHandleAs<File>(handle);
    if (file == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ssize_t n;
    // A call interrupted by a signal is repeated; any other failure becomes the last error.
    do {
        n = op(file->Fd());
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        win::SetLastErrorFromErrno();
        return FALSE;
    }
    if (done != nullptr)
        *done = static_cast<DWORD>(n);
    return TRUE;
}

} // namespace

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, DWORD* read, LPVOID)
{
    // A short count is still success, and zero bytes read means end of file; the overlapped
    // argument is ignored.
    return Transfer(handle, read, [&](int fd) { return ::read(fd, buffer, toRead); });
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, DWORD* written, LPVOID)
{
    return Transfer(handle, written, [&](int fd) { return ::write(fd, buffer, toWrite); });
}

// Example: a size of 0x100000010 bytes stores 1 in *high and returns 0x10.
DWORD GetFileSize(HANDLE handle, DWORD* high)
{
    auto file = win::detail::LookupHandleAs<File>(handle);
    struct stat st {};
    if (file == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    if (::fstat(file->Fd(), &st) != 0) {
        win::SetLastErrorFromErrno();
        return INVALID_FILE_SIZE;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (high != nullptr)
        *high = static_cast<DWORD>(size >> 32);
    // Clearing the last error lets a caller tell a real low part equal to INVALID_FILE_SIZE from a
    // failure.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

// Builds attributes from stat, which follows symlinks. Example: "/tmp/.cache", a directory its
// owner may write, yields FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN; a writable regular
// file "notes" sets no bit and so returns FILE_ATTRIBUTE_NORMAL.
DWORD GetFileAttributesW(LPCWSTR path)
{
    const std::string name = win::ToUtf8(path);
    struct stat st {};
    if (name.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    if (::stat(name.c_str(), &st) != 0) {
        win::SetLastErrorFromErrno();
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    else if (!S_ISREG(st.st_mode))
        attributes |= FILE_ATTRIBUTE_SYSTEM;
    // Only the owner's write bit decides read-only.
    if (!(st.st_mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    // A path ending in '/' gives an empty base name and is never marked hidden.
    const std::size_t slash = name.find_last_of('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (!base.empty() && base[0] == '.' && base != "." && base != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

// Follows symlinks; empty paths, stat failures and non-directories return false without touching
// the outputs, and either output pointer may be null.
bool win::FolderIdentity(const std::string& path, std::uint64_t* device, std::uint64_t* inode)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if (device != nullptr)
        *device = static_cast<std::uint64_t>(st.st_dev);
    if (inode != nullptr)
        *inode = static_cast<std::uint64_t>(st.st_ino);
    return true;
}

// Returns a blocking read-only descriptor on a regular file, or -1 with errno set. With followLink
// false, lstat and O_NOFOLLOW refuse a symlink in the last path component.
int win::OpenRegularFile(const std::string& path, bool followLink)
{
    struct stat st {};
    if ((followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0)
        return -1;
    if (S_ISLNK(st.st_mode)) {
        errno = ELOOP;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    // Not blocking on the open either, should the path change after the check.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return -1;
    // The opened descriptor decides, since the path checked above may have been replaced before
    // the open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}
