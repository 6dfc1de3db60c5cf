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
} // namespace

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& data, std::string& reason) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::string("cannot be opened (") + std::strerror(errno) + ")";
        return false;
    }
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        reason = "is not a regular file";
        return false;
    }
    if (st.st_size > kMaxInput) {
        close(fd);
        reason = "is too large to convert (more than 2 GB)";
        return false;
    }
    data.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < data.size()) {
        const ssize_t n = read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            reason = n < 0 ? std::string("cannot be read (") + std::strerror(errno) + ")" : "changed while it was read";
            close(fd);
            return false;
        }
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (data.empty()) {
        reason = "is empty";
        return false;
    }
    return true;
}

bool OutputFile::Open(const std::string& path, std::string& reason) {
    m_fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        reason = std::string("cannot be created (") + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

bool OutputFile::Write(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0 && m_reason.empty()) {
        const ssize_t n = write(m_fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            m_reason = std::string("cannot be written (") + std::strerror(n < 0 ? errno : ENOSPC) + ")";
        else {
            bytes += n;
            size -= static_cast<size_t>(n);
        }
    }
    return m_reason.empty();
}

bool OutputFile::Close(std::string& reason) {
    if (m_fd < 0)
        return false;
    if (m_reason.empty() && fsync(m_fd) != 0 && errno != EINVAL)
        m_reason = std::string("cannot be written (") + std::strerror(errno) + ")";
    if (!m_reason.empty()) {
        reason = m_reason;
        Discard();
        return false;
    }
    const bool closed = close(m_fd) == 0;
    m_fd = -1;
    if (!closed)
        reason = std::string("cannot be written (") + std::strerror(errno) + ")";
    return closed;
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

bool WriteWholeFile(const std::string& path, const void* data, size_t size, ProgressRelay& relay,
                    std::string& reason) {
    OutputFile file;
    if (!file.Open(path, reason))
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t done = 0; done < size;) {
        if (relay.Cancelled()) {
            reason = "was cancelled";
            return false;  // the destructor empties the file
        }
        const size_t part = std::min(kChunk, size - done);
        if (!file.Write(bytes + done, part)) {
            reason = file.Reason();
            return false;
        }
        done += part;
        relay.Report(kSaveTag, static_cast<long long>(done), static_cast<long long>(size));
    }
    return file.Close(reason);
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
