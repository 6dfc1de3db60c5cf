#include <gtest/gtest.h>

#include "path/folder_tree.h"
#include "path/path_piece.h"
#include "env_override.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

TEST(FolderTree, CreateFolderTree)
{
    TempDir tmp;
    tmp.Put("file", "x");
    struct Case {
        std::string relative;
        int result;
        bool exists;
    } cases[] = {
        {"", 0, true},              // exists already
        {"a/b/c", 0, true},
        {"d/e//", 0, true},         // trailing separators
        {"file/sub", -1, false},    // a parent that is a file
    };
    for (const auto& c : cases) {
        const std::wstring path = c.relative.empty() ? tmp.W() : tmp.W() + L"/" + fs::path(c.relative).wstring();
        EXPECT_EQ(CreateFolderTree(path.c_str()), c.result) << c.relative;
        EXPECT_EQ(fs::is_directory(tmp.W() + L"/" + fs::path(c.relative).wstring()), c.exists) << c.relative;
    }
    EXPECT_EQ(CreateFolderTree(nullptr), 22);
    EXPECT_EQ(CreateFolderTreeA((tmp.Path() / "n1/n2").c_str()), 0);
    EXPECT_TRUE(fs::is_directory(tmp / "n1/n2"));

    EXPECT_EQ(CreateParentFolder(tmp.W("p/q/file.txt").c_str()), 0);
    EXPECT_TRUE(fs::is_directory(tmp / "p/q"));
    EXPECT_FALSE(fs::exists(tmp / "p/q/file.txt"));
    EXPECT_EQ(CreateParentFolder(tmp.W("file").c_str()), 0); // exists
    EXPECT_EQ(CreateParentFolder(tmp.W("file/x/y").c_str()), -1);
    EXPECT_EQ(CreateFolderShell(tmp.W("s/t")), 0);
    EXPECT_EQ(CreateFolderShell(tmp.W("s/t")), 0);
    EXPECT_EQ(CreateFolderShell(tmp.W("file")), -1); // a file in the way is no folder
}

TEST(FolderTree, EmptyAndDeleteNeverLeaveTheTree)
{
    TempDir tmp;
    TempDir outside;
    outside.Put("keep/deep.txt", "keep");
    tmp.Put("top.txt", "x");
    tmp.Put("sub/inner.txt", "x");
    fs::create_directory_symlink(outside.Path(), tmp / "sub/link");
    fs::create_symlink(outside / "keep/deep.txt", tmp / "filelink");

    EXPECT_EQ(EmptyFolder(tmp.W().c_str(), 0), 1u);
    EXPECT_TRUE(fs::is_directory(tmp / "sub")); // kept, emptied
    EXPECT_TRUE(fs::is_empty(tmp / "sub"));
    EXPECT_FALSE(fs::exists(tmp / "top.txt"));
    EXPECT_EQ(outside.Get("keep/deep.txt"), "keep");

    EXPECT_FALSE(DeleteFolder(tmp.W().c_str(), 0)); // the subfolder stays
    EXPECT_TRUE(DeleteFolder((tmp.W() + L"/").c_str(), 1));
    EXPECT_FALSE(fs::exists(tmp.Path()));
    EXPECT_EQ(outside.Get("keep/deep.txt"), "keep");

    // Refused without touching anything.
    EXPECT_EQ(EmptyFolder(L"", 1), 0u);
    EXPECT_EQ(EmptyFolder(nullptr, 1), 0u);
    EXPECT_EQ(EmptyFolder(L"/", 1), 0u);
    EXPECT_EQ(EmptyFolder(L"/proc/", 1), 0u);
    EXPECT_FALSE(DeleteFolder(L"", 1));
    EXPECT_FALSE(DeleteFolder(L"/", 1));
}

TEST(PathPiece, ParentAndLastPart)
{
    struct Case {
        std::wstring path;
        bool parentOk;
        std::wstring parent;
        bool lastOk;
        std::wstring last;
    } cases[] = {
        {L"/a/b/", true, L"/a/", true, L"b"},
        {L"/a/b", true, L"/a/", true, L"b"},
        {L"C:\\a/b\\c", true, L"C:\\a/", true, L"b\\c"}, // a backslash is part of a name
        {L"name", false, L"unchanged", false, L""},
        {L"/", false, L"unchanged", false, L""},
        {L"/a", true, L"/", true, L"a"},
        {L"a//", true, L"a/", false, L""},
    };
    for (const auto& c : cases) {
        std::wstring parent = L"unchanged";
        std::wstring last = L"junk";
        EXPECT_EQ(GetParentFolder(c.path, parent), c.parentOk) << c.path;
        EXPECT_EQ(parent, c.parent) << c.path;
        EXPECT_EQ(GetLastPathPart(c.path, last), c.lastOk) << c.path;
        EXPECT_EQ(last, c.last) << c.path;
    }
}
