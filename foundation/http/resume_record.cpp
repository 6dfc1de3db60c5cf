#include "http/resume_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "codec/md5.h"

namespace http_support {

namespace {

constexpr char kMagic[] = "partial-download 1";
constexpr std::size_t kMaxRecord = 4096;

// Reads a small regular file without following a link at its name.
bool readSmall(const std::string& path, std::string& text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok =
        ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) <= kMaxRecord;
    if (ok) {
        char buffer[kMaxRecord];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        ok = got >= 0;
        if (ok)
            text.assign(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return ok;
}

bool parse(const std::string& text, ResumeRecord& record)
{
    std::istringstream in(text);
    std::string magic;
    if (!std::getline(in, magic) || magic != kMagic)
        return false;
    if (!std::getline(in, record.address) || !std::getline(in, record.validator))
        return false;
    return static_cast<bool>(in >> record.size >> record.device >> record.inode);
}

} // namespace

std::string ResumeRecordPath(const std::string& localPath) { return localPath + ".resume"; }

std::string AddressDigest(const std::string& address)
{
    return Md5Hex(address.data(), static_cast<std::uint32_t>(address.size()), 1);
}

bool ReadResumeRecord(const std::string& localPath, ResumeRecord& record)
{
    std::string text;
    return readSmall(ResumeRecordPath(localPath), text) && parse(text, record);
}

bool WriteResumeRecord(const std::string& localPath, const ResumeRecord& record)
{
    if (record.validator.find_first_of("\r\n") != std::string::npos)
        return false;
    const std::string path = ResumeRecordPath(localPath);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) {
        ResumeRecord earlier;
        if (!ReadResumeRecord(localPath, earlier))
            return false; // a file of the user's, not ours
        fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0)
        return false;
    std::ostringstream out;
    out << kMagic << '\n'
        << record.address << '\n'
        << record.validator << '\n'
        << record.size << ' ' << record.device << ' ' << record.inode << '\n';
    const std::string text = out.str();
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return ::close(fd) == 0 && ok;
}

bool HasResumeRecord(const std::string& localPath)
{
    ResumeRecord record;
    return ReadResumeRecord(localPath, record);
}

void RemoveResumeRecord(const std::string& localPath)
{
    if (HasResumeRecord(localPath))
        ::unlink(ResumeRecordPath(localPath).c_str());
}

} // namespace http_support
