#include "file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "progress_relay.h"

namespace imaging {
namespace {
constexpr size_t kChunk = 1 << 20;
// Larger inputs are refused rather than loaded into memory.
constexpr off_t kMaxInput = 2ll << 30;

// The refusal of anything but a regular file, naming what it is.
Error NotRegular(mode_t mode, const std::string& path) {
    const char* kind = S_ISFIFO(mode)                   ? " (a named pipe)"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? " (a device)"
                       : S_ISSOCK(mode)                 ? " (a socket)"
                                                        : "";
    return Error(ErrorCode::Unreadable, std::string("is not a regular file") + kind, path);
}

Error OpenFailure(const std::string& path) {
    return Error(ErrorCode::Unreadable, std::string("cannot be opened (") + std::strerror(errno) + ")", path);
}

// Opens a regular file for reading. Anything else is refused before it is
// opened: opening a named pipe waits for a writer, a device may act on its
// open. The open itself does not block either, in case the path was swapped
// after the check; the opened file is checked again.
Error OpenRegularFile(const std::string& path, int& fd, struct stat& st) {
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

} // namespace

Error ReadWholeFile(const std::string& path, std::vector<unsigned char>& data) {
    int fd = -1;
    struct stat st{};
    if (Error error = OpenRegularFile(path, fd, st))
        return error;
    if (st.st_size > kMaxInput) {
        close(fd);
        return Error(ErrorCode::TooLarge, "is too large to convert (more than 2 GB)", path);
    }
    data.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < data.size()) {
        const ssize_t n = read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const std::string reason =
                n < 0 ? std::string("cannot be read (") + std::strerror(errno) + ")" : "changed while it was read";
            close(fd);
            return Error(ErrorCode::Unreadable, reason, path);
        }
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (data.empty())
        return Error(ErrorCode::Unreadable, "is empty", path);
    return {};
}

Error OutputFile::SystemFailure(const char* what) const {
    return Error(ErrorCode::CannotWrite, std::string(what) + " (" + std::strerror(errno) + ")", m_path);
}

Error OutputFile::Open(const std::string& path) {
    m_path = path;
    m_fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_fd < 0)
        return SystemFailure("cannot be created");
    return {};
}

bool OutputFile::Write(const void* data, size_t size) {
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

Error OutputFile::Close() {
    if (m_fd < 0)
        return m_failure ? m_failure : Error(ErrorCode::CannotWrite, "", m_path);
    if (!m_failure && fsync(m_fd) != 0 && errno != EINVAL)
        m_failure = SystemFailure("cannot be written");
    if (m_failure) {
        Discard();
        return m_failure;
    }
    const bool closed = close(m_fd) == 0;
    m_fd = -1;
    if (!closed)
        return SystemFailure("cannot be written");
    return {};
}

void OutputFile::Discard() {
    if (m_fd < 0)
        return;
    // The engine deletes its reserved file after a failure; until then it stays empty.
    if (ftruncate(m_fd, 0) != 0) {
    }
    close(m_fd);
    m_fd = -1;
}

Error WriteWholeFile(const std::string& path, const void* data, size_t size, ProgressRelay& relay) {
    OutputFile file;
    if (Error error = file.Open(path))
        return error;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t done = 0; done < size;) {
        if (relay.Cancelled())
            return Error::Cancelled();  // the destructor empties the file
        const size_t part = std::min(kChunk, size - done);
        if (!file.Write(bytes + done, part))
            return file.Failure();
        done += part;
        relay.Report(kSaveTag, static_cast<long long>(done), static_cast<long long>(size));
    }
    return file.Close();
}

bool IsValidUtf8(const std::string& text) {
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

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace imaging
