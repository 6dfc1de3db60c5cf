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

// Only a record the user wrote counts: in a folder others can write, anyone
// may put a file at its name, and nobody else may change it later.
bool isUsersOwn(const struct stat& info)
{
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Reads a small record of the user's from an open file.
bool readOpen(int fd, std::string& text)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !isUsersOwn(info) || static_cast<std::uint64_t>(info.st_size) > kMaxRecord)
        return false;
    char buffer[kMaxRecord];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0)
        return false;
    text.assign(buffer, static_cast<std::size_t>(got));
    return true;
}

// Opens a record without following a link at its name; a pipe put there
// must not hold the download up.
int openRecord(const std::string& path, int flags, mode_t mode = 0)
{
    return ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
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
    const int fd = openRecord(ResumeRecordPath(localPath), O_RDONLY);
    if (fd < 0)
        return false;
    std::string text;
    const bool ok = readOpen(fd, text) && parse(text, record);
    ::close(fd);
    return ok;
}

bool WriteResumeRecord(const std::string& localPath, const ResumeRecord& record)
{
    if (record.validator.find_first_of("\r\n") != std::string::npos)
        return false;
    const std::string path = ResumeRecordPath(localPath);
    // Writable by the user only, whatever the umask allows: a record others
    // could write would not count.
    int fd = openRecord(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0 && errno == EEXIST) {
        // Emptied only once the file open is known to be an earlier record
        // of ours, not a file of the user's or of someone else.
        fd = openRecord(path, O_RDWR);
        std::string text;
        ResumeRecord earlier;
        if (fd >= 0 &&
            !(readOpen(fd, text) && parse(text, earlier) && ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0)) {
            ::close(fd);
            return false;
        }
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
