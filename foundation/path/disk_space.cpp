/*
 * Answers questions about free space on mounted file systems through Windows-style drive calls.
 * GetDiskSpace is the base: the ratio and "has room" checks wrap it. FindRoomiestDrive walks every
 * drive root, and it can prove a drive is writable by creating and deleting a probe file.
 * IsFolderWritable does the same for one folder, using time-stamped names.
 */
#include "path/disk_space.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <random>
#include <thread>
#include <vector>

#include "path/file_tests.h"
#include "path/path_separator.h"
#include "path/path_text.h"
#include "path/shell_file.h"
#include "text/convert.h"
#include "text/format.h"
#include "win/drives.h"
#include "win/errors.h"
#include "win/file.h"

namespace {

constexpr const wchar_t* kOperation = L"GetDiskSpace";
constexpr int kWriteAttempts = 5;

std::wstring RandomLetters(std::size_t count)
{
    static const wchar_t letters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::wstring text;
    for (std::size_t i = 0; i < count; ++i)
        text.push_back(letters[random() % (sizeof letters / sizeof letters[0] - 1)]);
    return text;
}

// Creates a new empty file in the folder, named from the first 3 characters
// of the prefix and a number; its path, or empty when none could be made.
std::wstring CreateTempFileIn(const std::wstring& folder, const std::wstring& prefix)
{
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        // For example, prefix "abcdefgh" with random low bits 0x1A2B gives "abc1A2B.tmp". O_EXCL
        // never reuses an existing file: EEXIST tries a new number, up to 16 times, and any other
        // error gives up at once.
        const std::wstring path =
            folder + prefix.substr(0, 3) + FormatWString(L"%X", static_cast<unsigned>(random() & 0xFFFF)) + L".tmp";
        const int fd = ::open(UnicodeToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

std::wstring LocalTimeName()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    ::localtime_r(&seconds, &local);
    // Produces year, month and day, then '#', then hour-minute-second, then '.' and milliseconds,
    // every field zero-padded, so names made 2 ms apart differ.
    return FormatWString(L"%.4d%.2d%.2d#%.2d-%.2d-%.2d.%.3d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                         local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms));
}

} // namespace

bool GetDiskSpace(const std::wstring& path, std::uint64_t& free, std::uint64_t& total, std::wstring& error)
{
    free = 0;
    total = 0;
    error.clear();
    std::wstring copy = path;
    NormalizePathSlashes(copy);
    // Only an absolute path is accepted once backslashes are normalized; the outputs were already
    // zeroed for the failure case.
    if (copy.empty() || copy[0] != kPathSeparator) {
        error = FormatWString(L"Err:%s,路径非法,%s", kOperation, copy.c_str());
        return false;
    }
    ULARGE_INTEGER available;
    ULARGE_INTEGER size;
    if (!GetDiskFreeSpaceExW(copy.c_str(), &available, &size, nullptr)) {
        error =
            FormatWString(L"Err:%s,无法获取磁盘容量,%s,%d", kOperation, copy.c_str(), static_cast<int>(GetLastError()));
        return false;
    }
    free = available.QuadPart;
    total = size.QuadPart;
    return true;
}

bool GetDiskFreeRatio(const std::wstring& path, float& ratio, std::wstring& error)
{
    ratio = 0;
    std::uint64_t free = 0;
    std::uint64_t total = 0;
    if (!GetDiskSpace(path, free, total, error))
        return false;
    // A file system reporting a total of 0 leaves the ratio at 0 and still succeeds; 25 GiB free
    // of 100 GiB gives 0.25.
    if (total != 0)
        ratio = static_cast<float>(static_cast<double>(free) / static_cast<double>(total));
    return true;
}

bool HasDiskSpace(const std::wstring& path, std::uint64_t needed)
{
    std::uint64_t free = 0;
    std::uint64_t total = 0;
    std::wstring error;
    return GetDiskSpace(path, free, total, error) && needed <= free;
}

std::wstring FindRoomiestDrive(std::uint8_t testWrite, std::uint32_t skipDriveType)
{
    const DWORD needed = GetLogicalDriveStringsW(0, nullptr);
    if (needed == 0)
        return {};
    std::vector<wchar_t> list(needed + 1, L'\0');
    const DWORD written = GetLogicalDriveStringsW(static_cast<DWORD>(list.size()), list.data());
    if (written == 0 || written > list.size())
        return {};
    std::uint64_t bestMiB = 0;
    std::wstring best;
    // The list holds NUL-terminated roots followed by one extra NUL. The extra element allocated
    // above makes sure that final terminator exists.
    for (const wchar_t* root = list.data(); *root != 0; root += std::char_traits<wchar_t>::length(root) + 1) {
        if (GetDriveTypeW(root) == skipDriveType)
            continue;
        ULARGE_INTEGER available;
        if (!GetDiskFreeSpaceExW(root, &available, nullptr, nullptr))
            continue;
        // Drives are compared in whole MiB: 1.5 GiB available counts as 1536. The strict test
        // keeps the earlier drive on a tie, and since bestMiB starts at 0, a drive with under 1
        // MiB is never chosen.
        const std::uint64_t mib = available.QuadPart >> 20;
        if (mib <= bestMiB)
            continue;
        // The write probe only runs for a drive that would become the new best, so losing drives
        // are never touched.
        if (testWrite == 1) {
            const std::wstring probe = CreateTempFileIn(root, RandomLetters(8));
            if (probe.empty())
                continue;
            ShellDeleteFile(probe);
        }
        bestMiB = mib;
        best = root;
    }
    return best;
}

bool IsFolderWritable(std::wstring folder)
{
    if (folder.empty())
        return false;
    AddSlash(folder);
    NormalizePathSlashes(folder);
    if (!IsDirectory(folder))
        return false;
    std::wstring created;
    for (int attempt = 0; attempt < kWriteAttempts && created.empty(); ++attempt) {
        // Waiting lets the millisecond field of LocalTimeName change, so a name that already
        // exists is not tried again.
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2)); // a new name each time
        const std::wstring candidate = FormatWString(L"%s%s.txt", folder.c_str(), LocalTimeName().c_str());
        HANDLE file = CreateFileW(candidate.c_str(), GENERIC_ALL, FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            created = candidate;
        } else if (candidate.size() >= kMaxPath) {
            return false;
        }
    }
    // The result is whether the probe file could be deleted again, so a folder that lets files be
    // created but not removed counts as not writable.
    if (created.empty() || !IsNormalFile(created))
        return false;
    return ShellDeleteFile(created);
}
