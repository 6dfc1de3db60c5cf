/*
 * Checks the output-path helpers: building folder chains, the fixed subfolder, and numbering taken
 * names. It also checks exclusive file creation that does not follow links, removing only a file
 * this program created, and opening wide paths as C streams. The numbering helpers reserve the
 * chosen name by creating an empty file there. A later call or another thread then finds that name
 * taken.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "engine_test_support.h"
#include "output/output_paths.h"

using namespace enginetest;

TEST(EnsureFolderPath, CreatesEveryLevel)
{
    TempDir dir;
    const std::wstring deep = dir.W("out/x/y");
    // Every missing level is created in turn; an empty path fails.
    EXPECT_TRUE(EnsureFolderPath(deep));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "out/x/y"));
    EXPECT_TRUE(EnsureFolderPath(deep + L"/")); // trailing separator, already there
    EXPECT_FALSE(EnsureFolderPath(L""));

    // A file in the way is left alone and the result says the folder is missing.
    WriteFile(dir.Path() / "file", "keep");
    // A regular file in the way of a level fails the whole chain and keeps its contents.
    EXPECT_FALSE(EnsureFolderPath(dir.W("file/sub")));
    // A file at the path itself is no folder either: the conversion must not
    // go on to write into it.
    EXPECT_FALSE(EnsureFolderPath(dir.W("file")));
    EXPECT_EQ(ReadFile(dir.Path() / "file"), "keep");
}

TEST(FolderHelpers, SubfolderAndSingleLevel)
{
    // The result always ends in a separator, and a base that already ends in one does not get a
    // second.
    EXPECT_EQ(GetOutputSubfolder(L"/out"), L"/out/Brivano HEIC to JPG Converter/");
    EXPECT_EQ(GetOutputSubfolder(L"/out/"), L"/out/Brivano HEIC to JPG Converter/");
    TempDir dir;
    CreateFolderIfMissing(dir.W("one/"));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "one"));
    // Only one level is made: when the parent is missing too, nothing is created.
    CreateFolderIfMissing(dir.W("two/three"));
    EXPECT_FALSE(fs::exists(dir.Path() / "two")); // parents are not created
}

TEST(GetUniqueFilePath, NumbersTakenNamesAndReservesTheFreeOne)
{
    TempDir dir;
    const std::wstring wanted = dir.W("IMG.jpg");
    // A free name comes back unchanged and is reserved as an empty file, so the next call finds it
    // taken.
    EXPECT_EQ(GetUniqueFilePath(wanted), wanted);
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / "IMG.jpg"));
    EXPECT_EQ(fs::file_size(dir.Path() / "IMG.jpg"), 0u);

    WriteFile(dir.Path() / "IMG.jpg", "user data");
    // A taken name gets (n) before the extension, counting from 1. Each name returned is reserved,
    // so the next call gets (2) and the user's file is untouched.
    EXPECT_EQ(GetUniqueFilePath(wanted), dir.W("IMG(1).jpg"));
    EXPECT_EQ(GetUniqueFilePath(wanted), dir.W("IMG(2).jpg"));
    EXPECT_EQ(ReadFile(dir.Path() / "IMG.jpg"), "user data");

    // A folder of that name counts as taken too.
    fs::create_directory(dir.Path() / "dir.png");
    EXPECT_EQ(GetUniqueFilePath(dir.W("dir.png")), dir.W("dir(1).png"));

    // Without a dot the candidates end in '.'.
    WriteFile(dir.Path() / "file", "");
    // A name without a dot gets an empty extension, so a lone dot follows the number: file gives
    // file(1).
    EXPECT_EQ(GetUniqueFilePath(dir.W("file")), dir.W("file(1)."));
}

TEST(GetUniqueFilePath, MissingFolderGivesTheNameWithoutReserving)
{
    TempDir dir;
    // With the folder missing, the wanted path comes back unreserved and no folder is made.
    const ReservedName name = ReserveUniqueFilePath(dir.W("missing/a.jpg"));
    EXPECT_EQ(name.path, dir.W("missing/a.jpg"));
    EXPECT_FALSE(name.reserved);
    EXPECT_FALSE(fs::exists(dir.Path() / "missing"));
}

TEST(GetUniqueFilePath, ConcurrentCallersGetDifferentNames)
{
    for (int round = 0; round < 20; ++round) {
        TempDir dir;
        const std::wstring wanted = dir.W("same.jpg");
        constexpr int kThreads = 4;
        std::vector<std::wstring> got(kThreads);
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        // Each thread spins until all four are ready so that the calls overlap. The sorted results
        // must be four different names, so no two concurrent callers receive the same path.
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                ++ready;
                while (ready.load() < kThreads) {
                }
                got[i] = GetUniqueFilePath(wanted);
            });
        }
        for (std::thread& t : threads)
            t.join();
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, (std::vector<std::wstring>{dir.W("same(1).jpg"), dir.W("same(2).jpg"), dir.W("same(3).jpg"),
                                                  dir.W("same.jpg")}));
    }
}

TEST(GetFreeFilePath, OwnNumberingAndReservation)
{
    TempDir dir;
    EXPECT_EQ(GetFreeFilePath(dir.W("test")), dir.W("test"));
    EXPECT_TRUE(fs::exists(dir.Path() / "test"));
    // This function reserves as well: the second request for test finds it taken and gets test(1).
    EXPECT_EQ(GetFreeFilePath(dir.W("test")), dir.W("test(1)."));
    WriteFile(dir.Path() / "a.b.png", "keep");
    // Only the last dot starts the extension: a.b.png becomes a.b(1).png.
    EXPECT_EQ(GetFreeFilePath(dir.W("a.b.png")), dir.W("a.b(1).png"));
    EXPECT_EQ(ReadFile(dir.Path() / "a.b.png"), "keep");
    // A dot in a folder name is not an extension.
    fs::create_directory(dir.Path() / "v1.0");
    WriteFile(dir.Path() / "v1.0/name", "");
    // The extension is looked for in the file name only, so v1.0/name counts as having none.
    EXPECT_EQ(GetFreeFilePath(dir.W("v1.0/name")), dir.W("v1.0/name(1)."));
}

TEST(CreateNewFile, NeverTouchesAnExistingFile)
{
    TempDir dir;
    WriteFile(dir.Path() / "taken.jpg", "precious");
    EXPECT_EQ(CreateNewFile(dir.W("taken.jpg")), CreateResult::Exists);
    EXPECT_EQ(ReadFile(dir.Path() / "taken.jpg"), "precious");
    // A dangling symbolic link is not followed to create its target.
    fs::create_symlink(dir.Path() / "target.jpg", dir.Path() / "link.jpg");
    // A dangling link counts as an existing file, and its target is not created.
    EXPECT_EQ(CreateNewFile(dir.W("link.jpg")), CreateResult::Exists);
    EXPECT_FALSE(fs::exists(dir.Path() / "target.jpg"));
    // A missing folder gives Failed, which is distinct from Exists.
    EXPECT_EQ(CreateNewFile(dir.W("missing/x.jpg")), CreateResult::Failed);
}

TEST(RemoveOwnFile, OnlyTheFileThatWasCreated)
{
    TempDir dir;
    FileIdentity mine;
    // The identity recorded at creation lets RemoveOwnFile tell this file apart from one later put
    // at the same path.
    ASSERT_EQ(CreateNewFile(dir.W("out.jpg"), &mine), CreateResult::Created);
    // Another program replaces it: it stays.
    WriteFile(dir.Path() / "other", "theirs");
    fs::rename(dir.Path() / "other", dir.Path() / "out.jpg");
    EXPECT_FALSE(RemoveOwnFile(dir.W("out.jpg"), mine));
    EXPECT_EQ(ReadFile(dir.Path() / "out.jpg"), "theirs");
    // A default identity does not remove the replaced file either.
    EXPECT_FALSE(RemoveOwnFile(dir.W("out.jpg"), FileIdentity{}));

    ASSERT_EQ(CreateNewFile(dir.W("own.jpg"), &mine), CreateResult::Created);
    EXPECT_TRUE(RemoveOwnFile(dir.W("own.jpg"), mine));
    EXPECT_FALSE(fs::exists(dir.Path() / "own.jpg"));
}

TEST(CreateUniqueFile, FormatNumbering)
{
    TempDir dir;
    // A free name is used as it is, and a taken one gets _format_n before the extension. A
    // trailing separator on the folder names the same file, and a missing folder gives an empty
    // result.
    EXPECT_EQ(CreateUniqueFile(dir.W(), L"a", L"png"), dir.W("a.png"));
    EXPECT_EQ(CreateUniqueFile(dir.W() + L"/", L"a", L"png"), dir.W("a_format_1.png"));
    EXPECT_EQ(CreateUniqueFile(dir.W(), L"a", L"png"), dir.W("a_format_2.png"));
    EXPECT_EQ(CreateUniqueFile(dir.W("missing"), L"a", L"png"), L"");
}

TEST(OpenFileStream, OpensWidePaths)
{
    TempDir dir;
    const std::wstring path = dir.W("名前.txt");
    // The path has non-ASCII characters; both the path and the mode are given as wide strings, and
    // a missing folder gives null.
    std::FILE* file = OpenFileStream(path, L"wb");
    ASSERT_NE(file, nullptr);
    std::fputs("x", file);
    std::fclose(file);
    EXPECT_EQ(ReadFile(dir.Path() / "名前.txt"), "x");
    EXPECT_EQ(OpenFileStream(dir.W("missing/x"), L"rb"), nullptr);
}
