/*
 * Reads and writes whole files. Text files are decoded from code page 936 or as UTF-16LE. Writes
 * are atomic: data go to a uniquely named sibling file that is flushed, given the old mode and
 * owner, and renamed over the target, with the target resolved through a link first. File sizes
 * come from Windows-style handle calls.
 */
#include "path/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "path/file_tests.h"
#include "text/convert.h"
#include "win/codepage.h"
#include "win/file.h"
#include "win/utf16.h"

namespace {

constexpr UINT kChinesePage = 936;
constexpr DWORD kUtf16Chunk = 518;

bool ReadBytes(const std::wstring& path, std::string& bytes)
{
    if (path.empty() || !IsNormalFile(path))
        return false;
    std::ifstream in(UnicodeToUtf8(path), std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Stopping at end of file sets eof and fail, which are expected here; only bad, a real read
    // error, counts as failure.
    return !in.bad();
}

std::wstring DecodeChinese(const std::string& bytes)
{
    if (bytes.empty())
        return {};
    // The first call only measures how many wide characters are needed, and the second fills a
    // buffer of exactly that size; if measuring fails, the result is empty text.
    const int n = MultiByteToWideChar(kChinesePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(kChinesePage, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    return text;
}

// The file the data are meant for: a link's target, so that writing replaces
// the file and not the link.
std::string TargetOf(const std::string& path)
{
    char resolved[PATH_MAX];
    struct stat st {};
    // A path that is not a link, or whose link cannot be resolved (for example a dangling one), is
    // returned as it is.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(path.c_str(), resolved) != nullptr)
        return resolved;
    return path;
}

// Creates a new file beside `target` with a name no one uses; -1 on failure.
int CreateSibling(const std::string& target, std::string& name)
{
    const std::size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The temporary file sits in the target's folder so that rename stays within one file
        // system: "/p/a.txt" becomes something like "/p/.a.txt.123456.tmp". Only EEXIST leads to
        // another try; any other error returns at once.
        name = folder + "." + base + "." + std::to_string(random() % 1000000) + ".tmp";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool WriteAll(int fd, const unsigned char* data, std::uint32_t count)
{
    std::uint32_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd, data + done, count - done);
        // A signal interrupting the write retries the same range. A short write continues from
        // where it stopped, and a write of 0 bytes counts as failure.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::uint32_t>(n);
    }
    return true;
}

} // namespace

bool ReadTextFile(const std::wstring& path, std::wstring& out)
{
    std::string bytes;
    if (!ReadBytes(path, bytes))
        return false;
    out = DecodeChinese(bytes);
    return true;
}

bool ReadTextFileToBuffer(const std::wstring& path, wchar_t* buffer, std::uint32_t capacity)
{
    std::string bytes;
    if (buffer == nullptr || !ReadBytes(path, bytes) || bytes.size() >= capacity)
        return false;
    const std::wstring text = DecodeChinese(bytes);
    // Decoding never gives more wide characters than there were bytes, so the size check above
    // keeps the copy inside the buffer.
    std::copy(text.begin(), text.end(), buffer);
    return true;
}

bool ReadUtf16File(const std::wstring& path, std::wstring& out)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    // INVALID_FILE_SIZE can also be a real low word, so it only means failure when the last error
    // is set.
    if (low == INVALID_FILE_SIZE && GetLastError() != 0) {
        CloseHandle(file);
        return false;
    }
    const std::uint64_t size = (static_cast<std::uint64_t>(high) << 32) | low;
    std::string kept; // each chunk's bytes up to its first NUL character
    std::uint64_t total = 0;
    unsigned char chunk[kUtf16Chunk + 2];
    while (total < size) {
        DWORD read = 0;
        if (!ReadFile(file, chunk, kUtf16Chunk, &read, nullptr)) {
            out.clear();
            CloseHandle(file);
            return false;
        }
        if (read == 0)
            break; // the file shrank while we read it
        total += read;
        // Two zero bytes are placed after the data so the pair test below never reads stale bytes.
        // With an odd count such as 5, the pair at index 4 is the last byte plus one padding zero,
        // and it is kept as one character. The buffer has 2 spare bytes for exactly this.
        chunk[read] = 0;
        chunk[read + 1] = 0;
        DWORD end = 0;
        // Scanning by pairs stops at the first aligned 00 00 unit, so bytes 41 00 00 00 42 00 keep
        // only "A". The rest of that chunk is dropped, but later chunks are still read.
        while (end < read && (chunk[end] != 0 || chunk[end + 1] != 0))
            end += 2;
        kept.append(reinterpret_cast<const char*>(chunk), end);
    }
    CloseHandle(file);
    out = win::FromUtf16Le(kept.data(), kept.size());
    return true;
}

bool WriteFileData(const std::wstring& path, const void* data, std::uint32_t count)
{
    if (path.empty() || data == nullptr || count == 0)
        return false;
    const std::string target = TargetOf(UnicodeToUtf8(path));
    if (target.empty())
        return false;
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed) {
        // Refused as the system would refuse to rewrite it: a folder, no
        // write permission, or a handle of ours that does not share writing.
        HANDLE check = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Existing files must open for read and write first, so anything the system would refuse
        // to rewrite is rejected before any temporary file exists.
        if (check == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(check);
    }
    std::string temp;
    const int fd = CreateSibling(target, temp);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, static_cast<const unsigned char*>(data), count) && ::fsync(fd) == 0;
    if (ok && existed) {
        // Only the permission bits are copied to the new file. A new target keeps the creation
        // mode 0666 as narrowed by the umask.
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
        if (ok && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Another owner cannot be kept by an ordinary user; the content matters more.
        }
    }
    // A failed close can mean unwritten data, so it fails the write even when everything before it
    // succeeded.
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(temp.c_str(), target.c_str()) == 0;
    // On any failure the temporary file is removed and the target keeps its old content.
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

std::int64_t GetFileLength(const wchar_t* path)
{
    if (path == nullptr)
        return -1;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    // The error is read before CloseHandle so that closing cannot overwrite it.
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (low == INVALID_FILE_SIZE && error != 0)
        return -1;
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}
