/*
 * Checks the file helpers against real files in a temporary folder. It covers sizes read through a
 * directory lookup, copying that keeps the target on failure, file name rules, clearing a folder's
 * files, and deleting single paths. It also checks the program's own folder, free space, and
 * version numbers read from the program's binary. FakeDrives supplies a drive table with chosen
 * numbers where exact results are needed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "fake_drives.h"
#include "path/file_helpers.h"
#include "temp_dir.h"
#include "text/convert.h"

namespace fs = std::filesystem;
using wintest::FakeDrives;

TEST(FileHelpers, SizeOfFilesIncludingSparseOnesAbove4GiB)
{
    TempDir dir;
    // A missing file gives size 0 rather than an error.
    EXPECT_EQ(GetFileSizeByFind(dir.W("missing")), 0u);
    WriteFile(dir.Path() / "five", "12345");
    EXPECT_EQ(GetFileSizeByFind(dir.W("five")), 5u);
    // ftruncate makes a sparse file of five billion bytes without writing them, which is past what
    // a 32-bit size could hold.
    const int fd = open((dir.Path() / "big").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 5000000000LL), 0);
    close(fd);
    EXPECT_EQ(GetFileSizeByFind(dir.W("big")), 5000000000ULL);
}

TEST(FileHelpers, CopyReplacingKeepsTheTargetWhenTheCopyFails)
{
    TempDir dir;
    WriteFile(dir.Path() / "target", "old");
    EXPECT_FALSE(CopyFileReplacing(dir.W("missing"), dir.W("target")));
    EXPECT_EQ(ReadFile(dir.Path() / "target"), "old");
    WriteFile(dir.Path() / "source", "new");
    EXPECT_TRUE(CopyFileReplacing(dir.W("source"), dir.W("target")));
    EXPECT_EQ(ReadFile(dir.Path() / "target"), "new");
    // Copying into a folder that does not exist fails, and the count of two entries shows nothing
    // was left besides source and target.
    EXPECT_FALSE(CopyFileReplacing(dir.W("source"), dir.W("no-folder/target")));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}

TEST(FileHelpers, ValidFileNames)
{
    // Colons and question marks pass; slashes, empty names, dot and dot-dot do not. The length
    // limit is 255 bytes of UTF-8, not 255 characters: 100 copies of é take 200 bytes and pass,
    // while 128 copies take 256 and fail.
    const std::pair<std::wstring, bool> cases[] = {
        {L"a.jpg", true},
        {L"a:b.jpg", true},
        {L"a?.jpg", true},
        {L"", false},
        {L".", false},
        {L"..", false},
        {L"a/b.jpg", false},
        {std::wstring(255, L'x'), true},
        {std::wstring(256, L'x'), false},
        {std::wstring(100, L'\u00e9'), true},
        {std::wstring(128, L'\u00e9'), false},
    };
    for (const auto& [name, valid] : cases)
        EXPECT_EQ(IsValidFileName(L"/tmp", name), valid) << UnicodeToUtf8(name);
}

TEST(FileHelpers, ClearFolderFilesKeepsSubfoldersAndLinkTargets)
{
    TempDir dir;
    const fs::path folder = dir.Path() / "f";
    // A folder that does not exist yet is created, and that counts as success.
    EXPECT_TRUE(ClearFolderFiles(WidePath(folder)));
    EXPECT_TRUE(fs::is_directory(folder));
    WriteFile(folder / "a.tmp", "a");
    fs::create_directory(folder / "sub");
    WriteFile(folder / "sub/inner", "keep");
    WriteFile(dir.Path() / "outside", "keep");
    fs::create_symlink(dir.Path() / "outside", folder / "link");
    fs::create_directory_symlink(dir.Path(), folder / "dirlink");
    // A trailing slash is accepted. Links are removed as entries, but real subfolders and the
    // files and folders the links point to are kept.
    EXPECT_TRUE(ClearFolderFiles(WidePath(folder) + L"/"));
    EXPECT_FALSE(fs::exists(folder / "a.tmp"));
    EXPECT_FALSE(fs::is_symlink(folder / "link"));
    EXPECT_FALSE(fs::is_symlink(folder / "dirlink"));
    EXPECT_EQ(ReadFile(folder / "sub/inner"), "keep");
    EXPECT_EQ(ReadFile(dir.Path() / "outside"), "keep");
}

TEST(FileHelpers, ShellDeleteNeverRemovesATree)
{
    TempDir dir;
    WriteFile(dir.Path() / "file", "x");
    fs::create_directories(dir.Path() / "full/sub");
    fs::create_directory(dir.Path() / "empty");
    EXPECT_TRUE(ShellDeletePath(dir.W("file")));
    // A folder with contents is refused and left whole; an empty folder is removed, even when
    // given with a trailing slash.
    EXPECT_FALSE(ShellDeletePath(dir.W("full")));
    EXPECT_TRUE(fs::exists(dir.Path() / "full/sub"));
    EXPECT_TRUE(ShellDeletePath(dir.W("empty/")));
    EXPECT_FALSE(fs::exists(dir.Path() / "empty"));
    // Empty paths and paths made only of slashes are refused.
    EXPECT_FALSE(ShellDeletePath(L""));
    EXPECT_FALSE(ShellDeletePath(L"/"));
    EXPECT_FALSE(ShellDeletePath(L"///"));
}

TEST(FileHelpers, ExeDir)
{
    const std::wstring exeDir = GetExeDir();
    EXPECT_FALSE(exeDir.empty());
    // The folder is returned without a trailing slash, and it holds the test binary itself.
    EXPECT_NE(exeDir.back(), L'/');
    EXPECT_TRUE(fs::exists(UnicodeToUtf8(exeDir) + "/foundation_path_tests"));
}

// Free space is what the user may fill: the blocks the file system keeps
// for root are left out.
TEST(FileHelpers, FreeSpaceIsWhatTheUserMayUse)
{
    TempDir dir;
    EXPECT_GT(GetDiskFreeBytes(dir.W()), 0u);
    EXPECT_EQ(GetDiskFreeBytes(L""), 0u);

    // available, size, free including the reserved blocks
    FakeDrives drives({{dir.W() + L"/", DRIVE_FIXED, 5u << 20, 10u << 20, 6u << 20}});
    EXPECT_EQ(GetDiskFreeBytes(dir.W("photos/a.jpg")), 5u << 20);
    // A path that lies on no listed drive gives 0.
    EXPECT_EQ(GetDiskFreeBytes(L"/on/no/drive"), 0u);
}

TEST(FileHelpers, FileVersionOnlyOfTheProgramsBinaries)
{
    std::uint32_t v[4] = {};
    // The program's own file: the version is never read through a link.
    const std::wstring self = std::filesystem::read_symlink("/proc/self/exe").wstring();
    // The version read must match the four numbers the build gave the test binary.
    ASSERT_TRUE(GetFileVersion(self, v[0], v[1], v[2], v[3]));
    EXPECT_EQ(std::vector<std::uint32_t>(v, v + 4),
              (std::vector<std::uint32_t>{TEST_VERSION_MAJOR, TEST_VERSION_MINOR, TEST_VERSION_BUILD,
                                          TEST_VERSION_REVISION}));

    TempDir tmp;
    tmp.Put("notes.txt", "3.6.5.0");
    // Another program's binary, a text file that looks like a version, a missing file and the
    // /proc link to this program all fail.
    for (const std::wstring& path :
         {std::wstring(L"/bin/sh"), tmp.W("notes.txt"), tmp.W("missing"), std::wstring(L"/proc/self/exe")}) {
        std::uint32_t out[4] = {7, 7, 7, 7};
        EXPECT_FALSE(GetFileVersion(path, out[0], out[1], out[2], out[3]));
        EXPECT_EQ(std::vector<std::uint32_t>(out, out + 4), (std::vector<std::uint32_t>{7, 7, 7, 7})); // untouched
    }
}
