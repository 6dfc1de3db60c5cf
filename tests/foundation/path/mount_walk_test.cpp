// Deleting or emptying a folder must stay on the folder's own file system:
// a file system mounted somewhere inside the tree (a tmpfs, a bind mount of
// another folder) keeps everything it holds.

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>

#include "path/folder_tree.h"
#include "path/shell_file.h"
#include "temp_dir.h"
#include "win/shell.h"

namespace fs = std::filesystem;

namespace {

// The ways a caller removes a tree.
struct Removal {
    const char* what;
    std::function<void(const TempDir&)> run;
};

const Removal kRemovals[] = {
    {"ShellDeleteFile", [](const TempDir& t) { ShellDeleteFile(t.W("tree")); }},
    {"DeleteFolder", [](const TempDir& t) { DeleteFolder(t.W("tree").c_str(), 1); }},
    {"EmptyFolder keeping subfolders", [](const TempDir& t) { EmptyFolder(t.W("tree").c_str(), 0); }},
};

// A tree with plain files of its own and a folder "tree/sub/mnt" where a file system is mounted.
void MakeTree(const TempDir& t)
{
    t.Put("tree/own.txt", "own");
    t.Put("tree/sub/own.txt", "own");
    fs::create_directories(t / "tree/sub/mnt");
}

// Unmounts before the test's folder goes, so that its removal never meets the mount.
struct Mount {
    std::string point;
    bool mounted = false;
    ~Mount()
    {
        if (mounted)
            ::umount2(point.c_str(), MNT_DETACH);
    }
};

int g_foreignIno = 0;

// Reports the entry with the marked inode as lying on another device.
int ForeignDeviceStat(int folder, const char* name, struct statx* out)
{
    const int result = ::statx(folder, name, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_MNT_ID, out);
    if (result == 0 && out->stx_ino == static_cast<unsigned long long>(g_foreignIno))
        out->stx_dev_minor += 1;
    return result;
}

} // namespace

TEST(MountWalk, MountedFileSystemsInsideATreeAreNotEmptied)
{
    for (const char* kind : {"tmpfs", "bind"}) {
        for (const Removal& removal : kRemovals) {
            SCOPED_TRACE(std::string(kind) + " / " + removal.what);
            TempDir t;
            MakeTree(t);
            t.Put("elsewhere/keep.txt", "mounted");
            Mount mount{t.File("tree/sub/mnt")};
            const bool tmpfs = std::strcmp(kind, "tmpfs") == 0;
            const int made = tmpfs
                                 ? ::mount("tmpfs", mount.point.c_str(), "tmpfs", 0, "size=1m")
                                 : ::mount(t.File("elsewhere").c_str(), mount.point.c_str(), nullptr, MS_BIND, nullptr);
            if (made != 0)
                GTEST_SKIP() << "mounting is not allowed here (" << std::strerror(errno)
                             << "); the injected-device test covers the walk";
            mount.mounted = true;
            if (tmpfs)
                WriteFile(t / "tree/sub/mnt/keep.txt", "mounted");

            removal.run(t);

            EXPECT_EQ(ReadFile(t / "tree/sub/mnt/keep.txt"), "mounted");
            EXPECT_FALSE(fs::exists(t / "tree/own.txt"));
            EXPECT_FALSE(fs::exists(t / "tree/sub/own.txt"));
            EXPECT_EQ(ReadFile(t / "elsewhere/keep.txt"), "mounted");
        }
    }
}

TEST(MountWalk, AFolderOnAnotherDeviceIsNotEntered)
{
    for (const Removal& removal : kRemovals) {
        SCOPED_TRACE(removal.what);
        TempDir t;
        MakeTree(t);
        t.Put("tree/sub/mnt/keep.txt", "mounted");
        struct stat st {};
        ASSERT_EQ(::lstat(t.File("tree/sub/mnt").c_str(), &st), 0);
        g_foreignIno = static_cast<int>(st.st_ino);
        win::SetTreeStatStep(&ForeignDeviceStat);
        removal.run(t);
        win::SetTreeStatStep(nullptr);

        EXPECT_EQ(ReadFile(t / "tree/sub/mnt/keep.txt"), "mounted");
        EXPECT_FALSE(fs::exists(t / "tree/own.txt"));
        EXPECT_FALSE(fs::exists(t / "tree/sub/own.txt"));
    }
}
