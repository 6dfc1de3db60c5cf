/*
 * Checks the text readers, the all-or-nothing writer and the file tests of path/file_io against
 * real files. ReadTextFile decodes GBK text, ReadUtf16File reads little-endian UTF-16 in chunks,
 * and WriteFileData either replaces a file whole or leaves it as it was. The length, kind,
 * read-only and exclusive-open tests are checked, the last against handles opened through
 * win/file.h.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "env_override.h"
#include "must_run.h"
#include "path/file_io.h"
#include "path/file_tests.h"
#include "temp_dir.h"
#include "wait.h"
#include "win/file.h"

namespace {

// Builds little-endian UTF-16 bytes, low byte first, with no byte order mark unless the text
// itself holds one.
std::string Utf16(const std::u16string& text)
{
    std::string bytes;
    for (char16_t u : text) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return bytes;
}

} // namespace

TEST(FileIo, ReadsGbkText)
{
    TempDir tmp;
    tmp.Put("gbk.txt", "\xD6\xD0\xCE\xC4 ok"); // "中文 ok" in code page 936
    std::wstring text;
    ASSERT_TRUE(ReadTextFile(tmp.W("gbk.txt"), text));
    EXPECT_EQ(text, L"中文 ok");

    // The limit is checked against the file's byte count, 7 here, not the 5 decoded characters: a
    // capacity of 7 is refused and a capacity of 8 is accepted.
    wchar_t buffer[16] = {};
    EXPECT_FALSE(ReadTextFileToBuffer(tmp.W("gbk.txt"), buffer, 7)); // size equals capacity
    ASSERT_TRUE(ReadTextFileToBuffer(tmp.W("gbk.txt"), buffer, 8));
    EXPECT_EQ(std::wstring(buffer), L"中文 ok");

    EXPECT_FALSE(ReadTextFile(L"", text));
    EXPECT_FALSE(ReadTextFile(tmp.W("missing.txt"), text));
    EXPECT_FALSE(ReadTextFile(tmp.W(), text)); // a folder
}

TEST(FileIo, ReadsUtf16Chunks)
{
    TempDir tmp;
    // A pair of surrogates that straddles the 518-byte chunk boundary.
    std::u16string longText(258, u'x');
    // The 258 x's fill 516 bytes, so the surrogate pair takes bytes 516 to 519 and is split by the
    // 518-byte boundary; the reader must join the two halves.
    longText += u"\U0001F600";
    longText += u"end";
    struct Case {
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {Utf16(u"\uFEFFhi"), L"\uFEFFhi"},                           // the byte order mark stays
        {Utf16(u"ab") + "c", L"abc"},                                // a lone last byte is one character
        {Utf16(u"ab") + std::string(2, '\0') + Utf16(u"cd"), L"ab"}, // a NUL ends its chunk
        {Utf16(longText), L"" + std::wstring(258, L'x') + L"\U0001F600end"},
        {"", L""},
    };
    for (const auto& c : cases) {
        tmp.Put("u16.txt", c.bytes);
        // The text starts as junk to show that each read replaces it rather than appends; the
        // empty file then yields empty text.
        std::wstring text = L"junk";
        ASSERT_TRUE(ReadUtf16File(tmp.W("u16.txt"), text));
        EXPECT_EQ(text, c.text);
    }
    std::wstring text;
    EXPECT_FALSE(ReadUtf16File(tmp.W("missing"), text));
}

TEST(FileIo, Utf16ReadEndsWhenTheFileHoldsLessThanItsSize)
{
    // Files under /sys report 4096 bytes but hold a few: like a file that
    // shrank while it was read.
    const std::wstring path = L"/sys/devices/system/cpu/online";
    if (!IsNormalFile(path))
        SKIP_OR_FAIL_IN_CI("no sysfs here");
    // The read runs on its own thread, so a read that never ends fails the test after the wait
    // bound instead of hanging it.
    auto done = std::async(std::launch::async, [&] {
        std::wstring text;
        return ReadUtf16File(path, text);
    });
    ASSERT_EQ(done.wait_for(testsupport::kWaitBound), std::future_status::ready) << "the read never ended";
    EXPECT_TRUE(done.get());
}

TEST(FileIo, WriteFileDataReplacesWholeOrNotAtAll)
{
    TempDir tmp;
    const std::wstring path = tmp.W("data.bin");
    const char data[] = "new content";
    // A zero length, a null buffer and an empty path are each refused before any file is made.
    EXPECT_FALSE(WriteFileData(path, data, 0));
    EXPECT_FALSE(WriteFileData(path, nullptr, 3));
    EXPECT_FALSE(WriteFileData(L"", data, 3));
    EXPECT_FALSE(std::filesystem::exists(tmp / "data.bin"));

    ASSERT_TRUE(WriteFileData(path, data, 3));
    EXPECT_EQ(tmp.Get("data.bin"), "new");

    // An existing file keeps its mode.
    ::chmod((tmp / "data.bin").c_str(), 0640);
    ASSERT_TRUE(WriteFileData(path, data, sizeof data - 1));
    EXPECT_EQ(tmp.Get("data.bin"), "new content");
    struct stat st {};
    ::stat((tmp / "data.bin").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A link is written through, and stays a link.
    std::filesystem::create_symlink(tmp / "data.bin", tmp / "link.bin");
    ASSERT_TRUE(WriteFileData(tmp.W("link.bin"), "via link", 8));
    EXPECT_TRUE(std::filesystem::is_symlink(tmp / "link.bin"));
    EXPECT_EQ(tmp.Get("data.bin"), "via link");

    // A refused rewrite leaves the old content whole and no stray file.
    HANDLE reader = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(WriteFileData(path, "lost?", 5));
    CloseHandle(reader);
    EXPECT_EQ(tmp.Get("data.bin"), "via link");
    EXPECT_FALSE(WriteFileData(tmp.W(), "x", 1)); // a folder

    // A write that fails half way (files may not grow past 16 bytes here)
    // leaves the old content whole.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // SIGXFSZ is ignored so that going past the limit makes the write fail with an error instead
    // of ending the process. Both the limit and the handler are restored before the checks.
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string big(100, 'b');
    const bool written = WriteFileData(path, big.data(), static_cast<std::uint32_t>(big.size()));
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(tmp.Get("data.bin"), "via link");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(tmp.Path()))
        ++entries;
    // Two entries, the file and the link, show that no partial file was left behind.
    EXPECT_EQ(entries, 2);
}

TEST(FileIo, LengthsAndAttributeTests)
{
    TempDir tmp;
    tmp.Put("five", "12345");
    ::mkfifo((tmp / "fifo").c_str(), 0600);
    tmp.Put("ro", "x");
    ::chmod((tmp / "ro").c_str(), 0444);

    // GetFileLength gives -1 for a missing file, a null path and a folder alike.
    EXPECT_EQ(GetFileLength(tmp.W("five").c_str()), 5);
    EXPECT_EQ(GetFileLength(tmp.W("missing").c_str()), -1);
    EXPECT_EQ(GetFileLength(nullptr), -1);
    EXPECT_EQ(GetFileLength(tmp.W().c_str()), -1);

    struct Case {
        std::string name;
        bool directory, normal, readOnly;
    } cases[] = {
        {"five", false, true, false},  {"", true, false, false},
        {"fifo", false, false, false}, // reading it could block
        {"ro", false, true, true},     {"missing", false, false, false},
    };
    for (const auto& c : cases) {
        const std::wstring path = c.name.empty() ? tmp.W() : tmp.W(c.name);
        EXPECT_EQ(IsDirectory(path), c.directory) << c.name;
        EXPECT_EQ(IsNormalFile(path), c.normal) << c.name;
        EXPECT_EQ(IsReadOnlyFile(path), c.readOnly) << c.name;
    }
}

TEST(FileIo, ExclusiveOpensSeeOpenHandles)
{
    TempDir tmp;
    tmp.Put("f", "x");
    const std::wstring path = tmp.W("f");
    // With no other handle open, both exclusive opens succeed.
    EXPECT_TRUE(CanWriteExclusive(path));
    EXPECT_TRUE(CanReadExclusive(path));
    // A record keeps its source open for shared reading.
    HANDLE shared = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(shared, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(CanWriteExclusive(path));
    EXPECT_FALSE(CanReadExclusive(path));
    // The failed exclusive open leaves ERROR_SHARING_VIOLATION as the last error.
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    CloseHandle(shared);
    EXPECT_TRUE(CanWriteExclusive(path));
    // A missing file cannot be opened, so it does not count as exclusively readable.
    EXPECT_FALSE(CanReadExclusive(tmp.W("missing")));
}
