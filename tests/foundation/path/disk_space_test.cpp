#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "env_override.h"
#include "fake_drives.h"
#include "path/disk_space.h"
#include "temp_dir.h"
#include "win/drives.h"

using wintest::FakeDrives;
using wintest::FakeMountTable;
namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t MiB = 1 << 20;

} // namespace

// Real numbers from the file system, with a mount table of the test's own:
// the machine's mounts, and whether this user may write to them, decide
// nothing.
TEST(DiskSpace, RealTemporaryFolder)
{
    TempDir tmp;
    fs::create_directory(tmp.Path() / "drive");
    tmp.Put("mounts", "/dev/bvtest1 " + tmp.File("drive") + " ext4 rw,relatime 0 0\n");
    FakeMountTable mounts(tmp.File("mounts"));
    const std::wstring drive = tmp.W("drive");

    std::uint64_t free = 0, total = 0;
    std::wstring error;
    ASSERT_TRUE(GetDiskSpace(drive, free, total, error)) << error;
    EXPECT_GT(free, 0u);
    EXPECT_GE(total, free);
    EXPECT_TRUE(error.empty());
    // A folder still to be made is measured on the drive that will hold it.
    std::uint64_t free2 = 0, total2 = 0;
    ASSERT_TRUE(GetDiskSpace(tmp.W("drive/not/yet/made"), free2, total2, error));
    EXPECT_EQ(total2, total);

    float ratio = 0;
    ASSERT_TRUE(GetDiskFreeRatio(drive, ratio, error));
    EXPECT_GT(ratio, 0.0f);
    EXPECT_LE(ratio, 1.0f);

    // The drive is listed, and found writable with room to spare.
    const std::vector<win::DriveInfo> drives = win::ListDrives();
    ASSERT_EQ(drives.size(), 1u);
    EXPECT_EQ(drives[0].root, drive + L"/");
    EXPECT_EQ(GetDriveTypeW(drive.c_str()), DRIVE_FIXED);
    EXPECT_EQ(FindRoomiestDrive(1, DRIVE_CDROM), drive + L"/");
    EXPECT_TRUE(fs::is_empty(tmp.Path() / "drive")); // the write probe went again
}

TEST(DiskSpace, BadPathsGiveTheErrorText)
{
    std::uint64_t free = 1, total = 1;
    std::wstring error;
    EXPECT_FALSE(GetDiskSpace(L"ab", free, total, error));
    EXPECT_EQ(error, L"Err:GetDiskSpace,路径非法,ab");
    EXPECT_EQ(free + total, 0u);
    EXPECT_FALSE(GetDiskSpace(L"", free, total, error));
    EXPECT_EQ(error, L"Err:GetDiskSpace,路径非法,");

    FakeDrives drives({{L"/nowhere/", DRIVE_FIXED, 5, 10, 6}});
    EXPECT_FALSE(GetDiskSpace(L"/elsewhere/x", free, total, error));
    EXPECT_EQ(error, L"Err:GetDiskSpace,无法获取磁盘容量,/elsewhere/x,3");
}

TEST(DiskSpace, InjectedDrives)
{
    TempDir a, b, c, d;
    auto root = [](const TempDir& t) { return t.W() + L"/"; };
    FakeDrives drives({
        {root(a), DRIVE_FIXED, 100 * MiB + 5, 200 * MiB, 110 * MiB},
        {root(b), DRIVE_CDROM, 900 * MiB, 900 * MiB, 900 * MiB},
        {root(c), DRIVE_FIXED, 100 * MiB + 9, 200 * MiB, 150 * MiB}, // the same whole MiB as a
        {root(d), DRIVE_REMOVABLE, 0, 0, 0},
    });
    EXPECT_TRUE(HasDiskSpace(a.W("x"), 100 * MiB + 5)); // needed equal to free
    EXPECT_FALSE(HasDiskSpace(a.W("x"), 100 * MiB + 6));

    EXPECT_EQ(FindRoomiestDrive(0, DRIVE_CDROM), root(a)); // ties keep the earlier drive
    EXPECT_EQ(FindRoomiestDrive(0, 0), root(b));
    EXPECT_EQ(FindRoomiestDrive(1, DRIVE_CDROM), root(a));
    EXPECT_TRUE(fs::is_empty(a.Path())); // the write probe went again

    float ratio = 1;
    std::wstring error;
    EXPECT_TRUE(GetDiskFreeRatio(d.W(), ratio, error)); // a size of 0 divides nothing
    EXPECT_EQ(ratio, 0.0f);

    if (::geteuid() != 0) {
        ::chmod(a.Path().c_str(), 0555);
        EXPECT_EQ(FindRoomiestDrive(1, DRIVE_CDROM), root(c));
        ::chmod(a.Path().c_str(), 0755);
    }
}

TEST(DiskSpace, IsFolderWritable)
{
    TempDir tmp;
    EXPECT_TRUE(IsFolderWritable(tmp.W()));
    EXPECT_TRUE(fs::is_empty(tmp.Path())); // nothing left behind
    EXPECT_FALSE(IsFolderWritable(L""));
    EXPECT_FALSE(IsFolderWritable(tmp.W("missing")));
    tmp.Put("file", "x");
    EXPECT_FALSE(IsFolderWritable(tmp.W("file")));
}
