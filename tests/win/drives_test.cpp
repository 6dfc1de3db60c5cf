#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "fake_drives.h"
#include "temp_dir.h"
#include "win/drives.h"

using wintest::FakeMountTable;

namespace {

std::vector<std::wstring> Roots()
{
    std::vector<std::wstring> roots;
    for (const auto& drive : win::ListDrives())
        roots.push_back(drive.root);
    return roots;
}

} // namespace

// One rule decides the drive list: local storage a user may write to. A
// container's layers, snaps, memory, the network and read-only mounts are
// no place to offer for a user's pictures, yet a path on them still has
// its own type.
TEST(Drives, TheListHoldsLocalWritableStorageOnly)
{
    TempDir tmp;
    const struct {
        const char* line; // device, mount point, type, options
        const char* name; // of the mount point's folder
        bool listed;
        UINT type;
    } mounts[] = {
        {"/dev/bvtest1 %s ext4 rw,relatime", "disk", true, DRIVE_FIXED},
        {"tank/photos %s zfs rw,xattr", "pool", true, DRIVE_FIXED},
        {"/dev/bvtest2 %s ext4 ro,relatime", "readonly", false, DRIVE_FIXED},
        {"overlay %s overlay rw,lowerdir=/a,upperdir=/b", "container", false, DRIVE_FIXED},
        {"/dev/bvtest3 %s squashfs ro,nodev", "snap", false, DRIVE_FIXED},
        {"/dev/bvtest4 %s iso9660 ro", "cdrom", false, DRIVE_CDROM},
        {"tmpfs %s tmpfs rw,nosuid", "memory", false, DRIVE_RAMDISK},
        {"server:/export %s nfs4 rw", "network", false, DRIVE_REMOTE},
        {"proc %s proc rw", "kernel", false, DRIVE_UNKNOWN}, // in no mount of the table
    };
    std::string table;
    std::vector<std::wstring> expected;
    for (const auto& m : mounts) {
        std::filesystem::create_directory(tmp.Path() / m.name);
        char line[256];
        std::snprintf(line, sizeof line, m.line, (tmp.Path() / m.name).c_str());
        table += std::string(line) + " 0 0\n";
        if (m.listed)
            expected.push_back(tmp.W(m.name) + L"/");
    }
    tmp.Put("mounts", table);
    FakeMountTable fake(tmp.Path() / "mounts");

    EXPECT_EQ(Roots(), expected);
    for (const auto& m : mounts)
        EXPECT_EQ(GetDriveTypeW(tmp.W(m.name).c_str()), m.type) << m.name;

    // A mount over another at the same place decides alone.
    tmp.Put("mounts", table + "/dev/bvtest5 " + (tmp.Path() / "disk").string() + " ext4 ro 0 0\n");
    expected.erase(expected.begin());
    EXPECT_EQ(Roots(), expected);
}

// The root is where a container's or a live session's files go, overlay or not.
TEST(Drives, AnOverlayRootIsADrive)
{
    TempDir tmp;
    tmp.Put("mounts", "overlay / overlay rw,lowerdir=/a 0 0\noverlay / overlay rw 0 0\n");
    FakeMountTable fake(tmp.Path() / "mounts");
    EXPECT_EQ(Roots(), std::vector<std::wstring>{L"/"});
    tmp.Put("mounts", "overlay / overlay ro 0 0\n");
    EXPECT_TRUE(Roots().empty());
}
