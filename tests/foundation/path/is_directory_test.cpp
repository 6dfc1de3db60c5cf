#include <gtest/gtest.h>

#include <filesystem>

#include "path/file_system.h"
#include "path/file_tests.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

// The one "is a folder" test, which the folder scan, the output folder checks
// and the data-folder check all ask: links are followed, and nothing but a
// folder counts.
TEST(IsDirectory, Table)
{
    TempDir tmp;
    tmp.Put("file.txt", "x");
    fs::create_directories(tmp / "my.photos/.cache");
    fs::create_directory(tmp / "back\\slash");
    fs::create_directory_symlink(tmp / "my.photos", tmp / "folder-link");
    fs::create_symlink(tmp / "file.txt", tmp / "file-link");
    fs::create_symlink(tmp / "missing", tmp / "dangling");

    struct Case {
        std::string relative;
        bool folder;
    } cases[] = {
        {"", true},                   // an existing folder
        {"my.photos", true},          // dots in a folder's name
        {"my.photos/", true},         // a trailing separator
        {"my.photos/.cache", true},   // a hidden folder
        {"back\\slash", true},        // a backslash is a name's character
        {"folder-link", true},        // a link to a folder
        {"folder-link/.cache", true}, // a folder through a link
        {"file.txt", false},
        {"file-link", false},
        {"dangling", false},
        {"missing", false},
        {"file.txt/sub", false}, // a file where a folder is expected
    };
    for (const auto& c : cases) {
        const std::wstring path = tmp.W(c.relative);
        EXPECT_EQ(IsDirectory(path), c.folder) << c.relative;
        EXPECT_EQ(FolderIdentityOf(path).valid, c.folder) << c.relative;
    }
    EXPECT_FALSE(IsDirectory(L""));
    EXPECT_TRUE(IsDirectory(L"/"));

    // A link and its folder are the same folder, which lets a walk see a loop.
    const FileIdentity viaLink = FolderIdentityOf(tmp.W("folder-link"));
    const FileIdentity direct = FolderIdentityOf(tmp.W("my.photos"));
    EXPECT_EQ(viaLink.device, direct.device);
    EXPECT_EQ(viaLink.inode, direct.inode);
    EXPECT_NE(FolderIdentityOf(tmp.W()).inode, direct.inode);
}
