#include <gtest/gtest.h>

#include "env_override.h"
#include "path/shell_file.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

TEST(ShellFile, DeleteTakesExactlyTheNamedPath)
{
    TempDir tmp;
    TempDir outside;
    outside.Put("keep.txt", "keep");
    tmp.Put("a*", "star");
    tmp.Put("ab", "other");
    tmp.Put("tree/sub/f.txt", "x");
    fs::create_directory_symlink(outside.Path(), tmp / "tree/sub/link");

    EXPECT_TRUE(ShellDeleteFile(tmp.W("a*")));
    EXPECT_FALSE(fs::exists(tmp / "a*"));
    EXPECT_TRUE(fs::exists(tmp / "ab")); // no wildcard expansion

    EXPECT_TRUE(ShellDeleteFile(tmp.W("tree")));
    EXPECT_FALSE(fs::exists(tmp / "tree"));
    EXPECT_EQ(outside.Get("keep.txt"), "keep"); // the link went, not its target

    EXPECT_FALSE(ShellDeleteFile(L""));
    EXPECT_FALSE(ShellDeleteFile(L"/"));
    EXPECT_FALSE(ShellDeleteFile(L"/proc")); // a mount point
    EXPECT_FALSE(ShellDeleteFile(tmp.W("missing")));
}

TEST(ShellFile, CopyAndMove)
{
    TempDir tmp;
    tmp.Put("x.txt", "one");
    tmp.Put("dest/x.txt", "taken");
    fs::create_directory(tmp / "dest2");

    // Into an existing folder, renaming on collision.
    ASSERT_TRUE(ShellCopyFile(tmp.W("x.txt"), tmp.W("dest"), 1));
    EXPECT_EQ(tmp.Get("dest/x (2).txt"), "one");
    EXPECT_EQ(tmp.Get("dest/x.txt"), "taken");
    ASSERT_TRUE(ShellCopyFile(tmp.W("x.txt"), tmp.W("dest"), 1));
    EXPECT_EQ(tmp.Get("dest/x (3).txt"), "one");

    // Without the flag the file in the way is replaced.
    ASSERT_TRUE(ShellCopyFile(tmp.W("x.txt"), tmp.W("dest/x.txt"), 0));
    EXPECT_EQ(tmp.Get("dest/x.txt"), "one");

    ASSERT_TRUE(ShellMoveFile(tmp.W("dest"), tmp.W("dest2"), 0));
    EXPECT_EQ(tmp.Get("dest2/dest/x (2).txt"), "one");
    EXPECT_FALSE(fs::exists(tmp / "dest"));

    // A folder cannot go into itself; a copy onto itself is refused.
    EXPECT_FALSE(ShellCopyFile(tmp.W("dest2"), tmp.W("dest2/dest"), 0));
    EXPECT_FALSE(ShellCopyFile(tmp.W("x.txt"), tmp.W("x.txt"), 0));
    EXPECT_TRUE(ShellCopyFile(tmp.W("x.txt"), tmp.W("x.txt"), 1));
    EXPECT_EQ(tmp.Get("x (2).txt"), "one");
    EXPECT_FALSE(ShellCopyFile(L"", tmp.W("y"), 0));
    EXPECT_FALSE(ShellMoveFile(tmp.W("missing"), tmp.W("y"), 0));
}
