/*
 * Tests the file functions of the Windows API layer against a temporary folder. Covered are the
 * dispositions and sharing modes of CreateFileW, and reads, writes and sizes through handles. Also
 * covered are shell deletes and folder creation, named mutexes under XDG_RUNTIME_DIR, and
 * win::OpenRegularFile, which refuses anything that is not a regular file. Each test makes its own
 * TempDir, so no test sees another's files.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <future>
#include <utility>

#include "env_override.h"
#include "named_pipe.h"
#include "temp_dir.h"
#include "win/winapi.h"

namespace {

// Reads from the handle's current position in 64-byte chunks until ReadFile fails or returns zero
// bytes, so a failing read just ends the string and reports nothing.
std::string ReadAll(HANDLE h)
{
    std::string out;
    char buffer[64];
    DWORD n = 0;
    while (ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0)
        out.append(buffer, n);
    return out;
}

} // namespace

// Every case opens read-write with a share mode of 0 and then checks three things: whether a
// handle came back, the last error, and the file's content afterwards. OPEN_ALWAYS and
// CREATE_ALWAYS succeed on an existing file and still report ERROR_ALREADY_EXISTS.
TEST(FileApi, Dispositions)
{
    TempDir tmp;
    tmp.Put("old", "old content");
    struct Case {
        const char* name;
        DWORD disposition;
        bool opens;
        DWORD error;
        std::string content; // afterwards
    } cases[] = {
        {"old", CREATE_NEW, false, ERROR_FILE_EXISTS, "old content"},
        {"old", OPEN_EXISTING, true, ERROR_SUCCESS, "old content"},
        {"old", OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "old content"},
        {"old", CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
        {"new1", OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, ""},
        {"new2", CREATE_NEW, true, ERROR_SUCCESS, ""},
        {"new3", CREATE_ALWAYS, true, ERROR_SUCCESS, ""},
        {"new4", TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, ""},
    };
    for (const auto& c : cases) {
        HANDLE h =
            CreateFileW(tmp.W(c.name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition, 0, nullptr);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << c.name << " " << c.disposition;
        // The last error is checked on success too: the ERROR_SUCCESS cases expect the call to
        // clear any earlier error.
        EXPECT_EQ(GetLastError(), c.error) << c.name << " " << c.disposition;
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        // The cases that never create their file expect tmp.Get to give an empty string for it.
        EXPECT_EQ(tmp.Get(c.name), c.content) << c.name << " " << c.disposition;
        // "old" is rewritten after every case, so the truncation done by CREATE_ALWAYS does not
        // carry into the cases after it.
        tmp.Put("old", "old content");
    }
    // With no name, tmp.W() is the folder itself, which CreateFileW must refuse.
    EXPECT_EQ(CreateFileW(tmp.W().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED); // a folder
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// Only a regular file, or a link to one, is opened, for blocking reads;
// anything else is refused without waiting for a pipe's writer.
TEST(FileApi, OpenRegularFileRefusesAllElse)
{
    TempDir tmp;
    tmp.Put("a.jpg", "a");
    std::filesystem::create_symlink("a.jpg", tmp / "link.jpg");
    std::filesystem::create_symlink("/dev/null", tmp / "null.jpg");
    testsupport::MakeNamedPipe(tmp / "pipe.jpg");
    const struct Case {
        std::string name;
        int error; // 0: opens
    } cases[] = {{"a.jpg", 0},         {"link.jpg", 0}, {"pipe.jpg", EINVAL},
                 {"null.jpg", EINVAL}, {"", EINVAL},    {"missing.jpg", ENOENT}};
    for (const Case& c : cases) {
        const std::string path = tmp.File(c.name);
        // The open runs on a thread of its own, so a call that waited for the pipe's writer shows
        // up as not ready instead of hanging the test.
        auto open = std::async(std::launch::async, [&] {
            // errno is cleared so that a value left by earlier calls on this thread is not taken
            // for the open's error.
            errno = 0;
            const int fd = win::OpenRegularFile(path);
            return std::pair(fd, errno);
        });
        ASSERT_TRUE(testsupport::WaitForUnblocking(
            path, [&] { return open.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        const auto [fd, error] = open.get();
        if (c.error != 0) {
            EXPECT_EQ(fd, -1) << c.name;
            EXPECT_EQ(error, c.error) << c.name;
            continue;
        }
        ASSERT_GE(fd, 0) << c.name;
        // The descriptor must be in blocking mode and must have close-on-exec set.
        EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << c.name;
        EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << c.name;
        char byte = 0;
        EXPECT_EQ(read(fd, &byte, 1), 1);
        EXPECT_EQ(byte, 'a');
        close(fd);
    }
}

// The reader holds read access and shares only reading. A second open succeeds only if it shares
// reading with the reader and asks for nothing the reader does not share, and only read access is
// shared.
TEST(FileApi, SharingAndData)
{
    TempDir tmp;
    tmp.Put("f", "0123456789");
    const std::wstring path = tmp.W("f");
    HANDLE reader = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);

    struct Case {
        DWORD access, share;
        bool opens;
    } cases[] = {
        {GENERIC_READ, FILE_SHARE_READ, true},
        {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
        {GENERIC_READ, FILE_SHARE_WRITE, false},                    // we would not share reading with the reader
        {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, false}, // the reader does not share writing
        {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, false},
    };
    for (const auto& c : cases) {
        HANDLE h = CreateFileW(path.c_str(), c.access, c.share, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << c.access << " " << c.share;
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        else
            EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    }
    // A refused CREATE_ALWAYS truncates nothing.
    EXPECT_EQ(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    // Nothing has been read through the reader yet, so it reads from the start, and all ten digits
    // show that the refused CREATE_ALWAYS left them in place.
    EXPECT_EQ(ReadAll(reader), "0123456789");
    // high starts at 7, so the check proves GetFileSize wrote the high word rather than leaving it
    // alone.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(reader, &high), 10u);
    EXPECT_EQ(high, 0u);
    CloseHandle(reader);

    // With the reader closed, an exclusive CREATE_ALWAYS succeeds and truncates, so "abc" replaces
    // the ten digits.
    HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(writer, "abc", 3, &written, nullptr));
    EXPECT_EQ(written, 3u);
    CloseHandle(writer);
    EXPECT_EQ(tmp.Get("f"), "abc");
    EXPECT_FALSE(WriteFile(writer, "abc", 3, &written, nullptr)); // closed
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(FileApi, ShellOperationLists)
{
    TempDir tmp;
    tmp.Put("a", "1");
    tmp.Put("b", "2");
    // pFrom is a list of paths, each ending in a NUL, with one more NUL after the last; c_str
    // supplies that final one after the explicit L'\0'.
    const std::wstring list = tmp.W("a") + L'\0' + tmp.W("b") + L'\0';
    SHFILEOPSTRUCTW op;
    op.wFunc = FO_DELETE;
    op.pFrom = list.c_str();
    op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
    EXPECT_EQ(SHFileOperationW(&op), 0);
    EXPECT_FALSE(std::filesystem::exists(tmp / "a"));
    EXPECT_FALSE(std::filesystem::exists(tmp / "b"));

    // Two NULs make a list whose first entry is empty.
    const std::wstring empty(2, L'\0');
    op.pFrom = empty.c_str();
    EXPECT_NE(SHFileOperationW(&op), 0); // an empty path is refused, not ignored
    EXPECT_TRUE(op.fAnyOperationsAborted);

    // The first call creates both x and x/y. A second call reports ERROR_ALREADY_EXISTS, and a
    // plain file at the name reports ERROR_FILE_EXISTS.
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, tmp.W("x/y").c_str(), nullptr), 0);
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, tmp.W("x/y").c_str(), nullptr), static_cast<int>(ERROR_ALREADY_EXISTS));
    tmp.Put("file", "");
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, tmp.W("file").c_str(), nullptr), static_cast<int>(ERROR_FILE_EXISTS));
}

// The backslash and slash in the name are expected to map to one entry in the runtime folder whose
// name starts with "bvheic-Global_Test_Mutex".
TEST(FileApi, NamedMutexAcrossHandles)
{
    TempDir runtime;
    EnvOverride env("XDG_RUNTIME_DIR", runtime.Path().string());
    HANDLE first = CreateMutexW(nullptr, FALSE, L"Global\\Test/Mutex");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE second = CreateMutexW(nullptr, FALSE, L"Global\\Test/Mutex");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // The name stays inside the private folder whatever it holds.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(runtime.Path()))
        entries += e.path().filename().string().rfind("bvheic-Global_Test_Mutex", 0) == 0 ? 1 : 0;
    EXPECT_EQ(entries, 1);
    CloseHandle(second);
    CloseHandle(first);
    // After both handles are closed, a third create reports ERROR_SUCCESS again, so the mutex does
    // not outlive its last handle.
    HANDLE third = CreateMutexW(nullptr, FALSE, L"Global\\Test/Mutex");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(third);
}
