/*
 * Tests the folder-making, file-clearing and path-splitting helpers against real trees built in a
 * temporary folder. Each test makes its own TempDir and lays out files, folders and symbolic links
 * with TempDir::Put and std::filesystem. It then calls the helper and checks both the returned
 * value and what is really on disk. Case tables drive most checks, and each failure message names
 * the row's relative path or reason. MakeFoldersTable runs one table through several folder-making
 * entry points, so they must agree on the same tree.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>

#include "env_override.h"
#include "path/folder_tree.h"
#include "path/path_piece.h"
#include "sys/versions.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

TEST(FolderTree, CreateFolderTree)
{
    TempDir tmp;
    // A regular file named "file" lets later cases put a file where a folder or a parent folder is
    // expected.
    tmp.Put("file", "x");
    // result is the code CreateFolderTree must return, and exists says whether the full path must
    // be a folder afterwards.
    struct Case {
        std::string relative;
        int result;
        bool exists;
    } cases[] = {
        {"", 0, true}, // exists already
        {"a/b/c", 0, true},
        {"d/e//", 0, true},      // trailing separators
        {"file/sub", -1, false}, // a parent that is a file
    };
    for (const auto& c : cases) {
        // An empty relative path stands for the temp folder itself, so no separator is added;
        // "a/b/c" becomes <tmp>/a/b/c.
        const std::wstring path = c.relative.empty() ? tmp.W() : tmp.W() + L"/" + fs::path(c.relative).wstring();
        EXPECT_EQ(CreateFolderTree(path.c_str()), c.result) << c.relative;
        EXPECT_EQ(fs::is_directory(tmp.W() + L"/" + fs::path(c.relative).wstring()), c.exists) << c.relative;
    }
    // A null path gives 22, a code distinct from the -1 returned when a parent is blocked.
    EXPECT_EQ(CreateFolderTree(nullptr), 22);
    EXPECT_EQ(CreateFolderTreeA((tmp.Path() / "n1/n2").c_str()), 0);
    EXPECT_TRUE(fs::is_directory(tmp / "n1/n2"));

    // Only the folders before the last separator are made; the final name file.txt is created
    // neither as a file nor as a folder.
    EXPECT_EQ(CreateParentFolder(tmp.W("p/q/file.txt").c_str()), 0);
    EXPECT_TRUE(fs::is_directory(tmp / "p/q"));
    EXPECT_FALSE(fs::exists(tmp / "p/q/file.txt"));
    EXPECT_EQ(CreateParentFolder(tmp.W("file").c_str()), 0); // exists
    // The existing file blocks the parent path file/x, so the call returns -1.
    EXPECT_EQ(CreateParentFolder(tmp.W("file/x/y").c_str()), -1);
    EXPECT_EQ(CreateFolderShell(tmp.W("s/t")), 0);
    // The second call on the same folder must still return 0, so an existing folder counts as
    // success.
    EXPECT_EQ(CreateFolderShell(tmp.W("s/t")), 0);
    EXPECT_EQ(CreateFolderShell(tmp.W("file")), -1); // a file in the way is no folder
}

// The one way folders are made, and every name that makes folders under it:
// each must give the same answer on the same tree.
TEST(FolderTree, MakeFoldersTable)
{
    // Wraps each entry point in a bool callable so one table can drive functions with int and bool
    // results; an int result counts as success only when it is 0.
    struct Maker {
        const char* name;
        std::function<bool(const std::wstring&)> make;
    } makers[] = {
        {"MakeFolders", [](const std::wstring& p) { return MakeFolders(p); }},
        {"CreateFolderTree", [](const std::wstring& p) { return CreateFolderTree(p.c_str()) == 0; }},
        {"CreateFolderShell", [](const std::wstring& p) { return CreateFolderShell(p) == 0; }},
        {"CreateDirectories", [](const std::wstring& p) { return CreateDirectories(p); }},
    };
    // Root may write into a read-only folder; the system's own folders refuse everyone.
    const bool readOnlyHolds = ::geteuid() != 0;
    // made is both the expected return value and whether the path must be a folder afterwards; why
    // labels the row in failure messages.
    struct Case {
        std::string relative;
        bool made;
        const char* why;
    } cases[] = {
        {"", true, "an existing folder"},
        {"a/b/c", true, "every missing level"},
        {"d/e//", true, "trailing separators"},
        {"my.photos/.hidden/x.y.", true, "dots, hidden and trailing-dot names"},
        {"back\\slash/x", true, "a backslash is a name's character"},
        {"link/new/deeper", true, "through a link to a folder"},
        {"file", false, "a file where the folder should be"},
        {"file/sub", false, "a file where a parent should be"},
        {"dangling/sub", false, "a link to nothing"},
        {"read-only/new", !readOnlyHolds, "permission denied"},
    };
    // Each maker gets a fresh tree, because the cases leave folders behind that would let a later
    // maker pass without creating anything.
    for (const Maker& maker : makers) {
        TempDir tmp;
        tmp.Put("file", "kept");
        fs::create_directory(tmp / "target");
        // The folder link must be followed, while the dangling link leads nowhere and must make
        // its case fail.
        fs::create_directory_symlink(tmp / "target", tmp / "link");
        fs::create_symlink(tmp / "missing", tmp / "dangling");
        fs::create_directory(tmp / "read-only");
        // Owner read and execute without write, so making read-only/new fails unless the process
        // runs as root, which readOnlyHolds captures.
        fs::permissions(tmp / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
        for (const Case& c : cases) {
            const std::wstring path = tmp.W(c.relative);
            EXPECT_EQ(maker.make(path), c.made) << maker.name << ": " << c.why;
            EXPECT_EQ(fs::is_directory(tmp / c.relative), c.made) << maker.name << ": " << c.why;
        }
        // Making link/new/deeper must have created the folders inside the link's target.
        EXPECT_TRUE(fs::is_directory(tmp / "target/new/deeper")) << maker.name;
        EXPECT_EQ(tmp.Get("file"), "kept") << maker.name;
        // The failed dangling case must not create the link's missing target.
        EXPECT_FALSE(fs::exists(tmp / "missing")) << maker.name;
        EXPECT_FALSE(maker.make(L"")) << maker.name;
        // An empty path fails, while the root, which already exists, succeeds.
        EXPECT_TRUE(maker.make(L"/")) << maker.name;
        // Refused to everyone, root too.
        EXPECT_FALSE(maker.make(L"/sys/bvheic-test/x")) << maker.name;
    }

    // One level only: the parent must be there.
    TempDir tmp;
    // MakeFolder makes exactly one level: a second call on the same name returns false, and a
    // missing parent makes it fail without creating that parent.
    EXPECT_TRUE(MakeFolder(tmp.W("one")));
    EXPECT_FALSE(MakeFolder(tmp.W("one")));
    EXPECT_FALSE(MakeFolder(tmp.W("two/three")));
    EXPECT_FALSE(fs::exists(tmp / "two"));
}

// Only entries that are no folders go, with the prefix asked for; links go
// themselves and what they point to stays.
TEST(FolderTree, RemoveFilesInKeepsFoldersAndLinkTargets)
{
    TempDir tmp;
    tmp.Put("outside", "kept");
    tmp.Put("dir/magick-a", "x");
    tmp.Put("dir/other", "x");
    tmp.Put("dir/magick-folder/inside", "x");
    // A link inside dir points outside it, so the test can tell removing the link entry from
    // removing its target.
    fs::create_symlink(tmp / "outside", tmp / "dir/magick-link");
    // magick-folder matches the prefix but is a folder, so it stays with its content.
    RemoveFilesIn(tmp.W("dir/"), L"magick-");
    EXPECT_FALSE(fs::exists(tmp / "dir/magick-a"));
    EXPECT_FALSE(fs::is_symlink(tmp / "dir/magick-link"));
    EXPECT_TRUE(fs::exists(tmp / "dir/other"));
    EXPECT_TRUE(fs::exists(tmp / "dir/magick-folder/inside"));
    EXPECT_EQ(tmp.Get("outside"), "kept");
    // Given without a trailing separator and with an empty prefix, every remaining non-folder
    // entry goes, but the subfolder's file is still kept.
    RemoveFilesIn(tmp.W("dir"), L"");
    EXPECT_FALSE(fs::exists(tmp / "dir/other"));
    EXPECT_TRUE(fs::exists(tmp / "dir/magick-folder/inside"));
}

TEST(FolderTree, EmptyAndDeleteNeverLeaveTheTree)
{
    TempDir tmp;
    TempDir outside;
    outside.Put("keep/deep.txt", "keep");
    tmp.Put("top.txt", "x");
    tmp.Put("sub/inner.txt", "x");
    // The link inside sub points at a separate TempDir, so any walk that followed it would wipe
    // outside's file.
    fs::create_directory_symlink(outside.Path(), tmp / "sub/link");
    fs::create_symlink(outside / "keep/deep.txt", tmp / "filelink");

    // With 0 as the second argument, subfolders are kept and emptied instead of removed.
    EXPECT_EQ(EmptyFolder(tmp.W().c_str(), 0), 1u);
    EXPECT_TRUE(fs::is_directory(tmp / "sub")); // kept, emptied
    EXPECT_TRUE(fs::is_empty(tmp / "sub"));
    EXPECT_FALSE(fs::exists(tmp / "top.txt"));
    EXPECT_EQ(outside.Get("keep/deep.txt"), "keep");

    // With 0 the folder cannot go while sub remains, so the call returns false.
    EXPECT_FALSE(DeleteFolder(tmp.W().c_str(), 0)); // the subfolder stays
    // With 1 the whole tree goes, here given with a trailing separator, and outside's file is
    // still intact.
    EXPECT_TRUE(DeleteFolder((tmp.W() + L"/").c_str(), 1));
    EXPECT_FALSE(fs::exists(tmp.Path()));
    EXPECT_EQ(outside.Get("keep/deep.txt"), "keep");

    // Refused without touching anything.
    EXPECT_EQ(EmptyFolder(L"", 1), 0u);
    // Empty, null, the root and a system mount point are each refused before anything is touched.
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
        // The sentinels show that a failing GetParentFolder leaves parent as it was ("unchanged"),
        // while a failing GetLastPathPart clears last ("junk" becomes "").
        std::wstring parent = L"unchanged";
        std::wstring last = L"junk";
        EXPECT_EQ(GetParentFolder(c.path, parent), c.parentOk) << c.path;
        EXPECT_EQ(parent, c.parent) << c.path;
        EXPECT_EQ(GetLastPathPart(c.path, last), c.lastOk) << c.path;
        EXPECT_EQ(last, c.last) << c.path;
    }
}
