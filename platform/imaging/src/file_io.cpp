#include "file_io.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "progress_relay.h"

namespace imaging {
namespace {
constexpr size_t kChunk = 1 << 20;
// Larger inputs are refused rather than loaded into memory.
constexpr off_t kMaxInput = 2ll << 30;

// The refusal of anything but a regular file, naming what it is.
Error NotRegular(mode_t mode, const std::string& path)
{
    const char* kind = S_ISFIFO(mode)                   ? " (a named pipe)"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? " (a device)"
                       : S_ISSOCK(mode)                 ? " (a socket)"
                                                        : "";
    return Error(ErrorCode::Unreadable, std::string("is not a regular file") + kind, path);
}

Error OpenFailure(const std::string& path)
{
    // A file removed since it was chosen is told apart from one that is there
    // but cannot be read.
    if (errno == ENOENT)
        return Error(ErrorCode::Missing, "does not exist (it was moved or deleted)", path);
    return Error(ErrorCode::Unreadable, std::string("cannot be opened (") + std::strerror(errno) + ")", path);
}

// Opens a regular file for reading. Anything else is refused before it is
// opened: opening a named pipe waits for a writer, a device may act on its
// open. The open itself does not block either, in case the path was swapped
// after the check; the opened file is checked again.
Error OpenRegularFile(const std::string& path, int& fd, struct stat& st)
{
    fd = -1;
    if (stat(path.c_str(), &st) != 0)
        return OpenFailure(path);
    if (!S_ISREG(st.st_mode))
        return NotRegular(st.st_mode, path);
    fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return OpenFailure(path);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Error error = NotRegular(st.st_mode, path);
        close(fd);
        fd = -1;
        return error;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return {};
}

// A random part for a hidden temporary name.
std::string RandomSuffix()
{
    static std::atomic<unsigned> counter{0};
    unsigned long long value = 0;
    if (getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value))
        value = (static_cast<unsigned long long>(getpid()) << 32) ^ static_cast<unsigned long long>(time(nullptr)) ^
                counter.fetch_add(1);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", value);
    return text;
}

// Gives an unnamed (O_TMPFILE) file the name `name` in `folder`; fails where
// the name exists. Through /proc, as AT_EMPTY_PATH needs a privilege.
bool LinkUnnamed(int fd, int folder, const std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    return errno == ENOENT && linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0;
}

// Renames `from` to `to` in `folder` only when `to` is free.
bool RenameNoReplace(int folder, const std::string& from, const std::string& to)
{
    if (renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the flag: a hard link also fails where the name exists.
    if (linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0)
        return false;
    unlinkat(folder, from.c_str(), 0);
    return true;
}
} // namespace

InputFile::~InputFile()
{
    if (m_fd >= 0)
        close(m_fd);
}

Error InputFile::Open(const std::string& path)
{
    struct stat st {};
    m_path = path;
    if (Error error = OpenRegularFile(path, m_fd, st))
        return error;
    if (st.st_size > kMaxInput)
        return Error(ErrorCode::TooLarge, "is too large to convert (more than 2 GB)", path);
    if (st.st_size == 0)
        return Error(ErrorCode::Unreadable, "is empty", path);
    m_size = static_cast<size_t>(st.st_size);
    m_mode = st.st_mode & 07777;
    return {};
}

Error InputFile::ReadAt(size_t offset, void* data, size_t size) const
{
    auto* bytes = static_cast<unsigned char*>(data);
    for (size_t got = 0; got < size;) {
        const ssize_t n = pread(m_fd, bytes + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Error(ErrorCode::Unreadable,
                         n < 0 ? std::string("cannot be read (") + std::strerror(errno) + ")"
                               : "changed while it was read",
                         m_path);
        got += static_cast<size_t>(n);
    }
    return {};
}

Error InputFile::ReadHead(size_t size, std::vector<unsigned char>& head) const
{
    const size_t had = head.size();
    const size_t want = std::min(size, m_size);
    if (want <= had)
        return {};
    head.resize(want);
    Error error = ReadAt(had, head.data() + had, want - had);
    if (error)
        head.resize(had);
    return error;
}

Error ReadWholeFile(const std::string& path, std::vector<unsigned char>& data)
{
    InputFile file;
    data.clear();
    if (Error error = file.Open(path))
        return error;
    return file.ReadHead(file.Size(), data);
}

Error OutputFile::SystemFailure(const char* what) const
{
    return Error(ErrorCode::CannotWrite, std::string(what) + " (" + std::strerror(errno) + ")", m_path);
}

Error OutputFile::CheckTarget() const
{
    struct stat st {};
    if (fstatat(m_folder, m_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Error() : SystemFailure("cannot be created");
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return SystemFailure("cannot be created");
    }
    if (m_placement == Placement::Replace && S_ISREG(st.st_mode) && st.st_size == 0)
        return {};
    return Error(ErrorCode::CannotWrite, "already exists", m_path);
}

bool OutputFile::MakeTemporary(bool link)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = ".converting-" + RandomSuffix();
        const bool made = link ? LinkUnnamed(m_fd, m_folder, name)
                               : (m_fd = openat(m_folder, name.c_str(),
                                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, m_mode)) >= 0;
        if (made) {
            m_temporary = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

Error OutputFile::Open(const std::string& path, Placement placement, unsigned mode, ProgressRelay* relay)
{
    m_path = path;
    m_placement = placement;
    m_relay = relay;
    m_mode = mode & kNewFileMode;
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    m_name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Read access lets the folder be flushed after the rename; a folder
    // that only allows writing still takes the file.
    m_folder = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0 && errno == EACCES)
        m_folder = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0)
        return SystemFailure("cannot be created");
    if (m_name.empty() || m_name == "." || m_name == "..") {
        errno = EISDIR;
        return SystemFailure("cannot be created");
    }
    if (Error error = CheckTarget())
        return error;
    m_fd = openat(m_folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, m_mode);
    if (m_fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) && MakeTemporary(false) &&
        m_relay != nullptr) {
        // Named while it is written: whoever may end the process meanwhile
        // must know it.
        m_relay->OnHiddenFile(m_folder, m_temporary, true);
        m_temporaryTold = true;
    }
    if (m_fd < 0)
        return SystemFailure("cannot be created");
    return {};
}

bool OutputFile::Write(const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0 && !m_failure) {
        const ssize_t n = write(m_fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            m_failure = SystemFailure("cannot be written");
        } else {
            bytes += n;
            size -= static_cast<size_t>(n);
        }
    }
    return !m_failure;
}

Error OutputFile::Flush()
{
    if (m_fd < 0)
        return m_failure ? m_failure : Error(ErrorCode::CannotWrite, "", m_path);
    if (!m_failure && fsync(m_fd) != 0 && errno != EINVAL)
        m_failure = SystemFailure("cannot be written");
    if (m_failure) {
        Discard();
        return m_failure;
    }
    m_flushed = true;
    return {};
}

Error OutputFile::Place()
{
    if (m_fd < 0 || !m_flushed)
        return m_failure ? m_failure : Error(ErrorCode::CannotWrite, "", m_path);
    Error error = CheckTarget();
    if (!error) {
        bool placed = false;
        const auto place = [&] {
            if (m_placement == Placement::Create && m_temporary.empty()) {
                // Linking the unnamed file fails where the name exists: nothing is replaced.
                placed = LinkUnnamed(m_fd, m_folder, m_name);
            } else if (!m_temporary.empty() || MakeTemporary(true)) {
                // A link cannot replace a name: the file takes a hidden name and
                // is renamed at once, over the reservation or only onto a free name.
                if (m_placement == Placement::Replace)
                    placed = renameat(m_folder, m_temporary.c_str(), m_folder, m_name.c_str()) == 0;
                else
                    placed = RenameNoReplace(m_folder, m_temporary, m_name);
                if (placed && std::exchange(m_temporaryTold, false))
                    m_relay->OnHiddenFile(m_folder, m_temporary, false);
                if (placed)
                    m_temporary.clear();
            }
        };
        // The stop's check and the name's change are one step: a stop never
        // falls between them.
        if (m_relay != nullptr && !m_relay->PlaceUnlessStopped(place))
            error = Error::Cancelled();
        else if (m_relay == nullptr)
            place();
        if (!error && !placed)
            error = errno == EEXIST ? Error(ErrorCode::CannotWrite, "already exists", m_path)
                                    : SystemFailure("cannot be created");
    }
    if (error) {
        Discard();
        return error;
    }
    // The new name reaches the disk too; the file is in place whatever this says.
    if (fsync(m_folder) != 0) {
    }
    const bool closed = close(m_fd) == 0;
    m_fd = -1;
    Discard();
    if (!closed)
        return SystemFailure("cannot be written");
    return {};
}

Error OutputFile::Close()
{
    if (Error error = Flush())
        return error;
    return Place();
}

void OutputFile::Discard()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    // A hidden file the program's end removed already is not ours any more.
    const bool ours = !std::exchange(m_temporaryTold, false) || m_relay->OnHiddenFile(m_folder, m_temporary, false);
    if (!m_temporary.empty() && ours)
        unlinkat(m_folder, m_temporary.c_str(), 0);
    m_temporary.clear();
    if (m_folder >= 0)
        close(m_folder);
    m_folder = -1;
    m_flushed = false;
}

Error WriteAll(OutputFile& file, const void* data, size_t size, ProgressRelay& relay)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t done = 0; done < size;) {
        if (relay.Cancelled())
            return Error::Cancelled();
        const size_t part = std::min(kChunk, size - done);
        if (!file.Write(bytes + done, part))
            return file.Failure();
        done += part;
        relay.Report(kSaveTag, static_cast<long long>(done), static_cast<long long>(size));
    }
    return {};
}

Error WriteWholeFile(const std::string& path, const void* data, size_t size, ProgressRelay& relay, unsigned mode)
{
    OutputFile file;
    if (Error error = file.Open(path, Placement::Replace, mode, &relay))
        return error;
    if (Error error = WriteAll(file, data, size, relay))
        return error; // the destructor drops the file
    return file.Close();
}

unsigned OutputMode(unsigned sourceMode) { return (sourceMode & kNewFileMode) | 0600; }

bool IsValidUtf8(const std::string& text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t i = 0, n = text.size();
    while (i < n) {
        const unsigned char c = s[i];
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > n)
            return false;
        unsigned cp = len == 1 ? c : c & (0x7F >> len);
        for (size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace imaging
