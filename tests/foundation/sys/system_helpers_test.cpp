/*
 * Checks small system helpers against tables of inputs and expected results. The helpers cover
 * rectangle and size geometry, parent paths, directory creation, the process-wide version record,
 * and autostart entries written to the registry. They also cover drive listings, both the host's
 * real ones and a set supplied by FakeDrives. The autostart test points BVHEIC_DATA_DIR at a
 * temporary folder and reloads the registry first, and it reloads again once writes are allowed
 * back. Drive lists are built after FakeDrives is in place, so they see only its three roots.
 */
#include <gtest/gtest.h>

#include "env_override.h"
#include "fake_drives.h"
#include "sys/drive_list.h"
#include "sys/geometry.h"
#include "sys/logon.h"
#include "sys/versions.h"
#include "temp_dir.h"
#include "win/drives.h"
#include "win/errors.h"
#include "win/registry.h"

using wintest::FakeDrives;
namespace fs = std::filesystem;

namespace {

// RECT has no equality operator, so this one compares the four edges for the checks below.
bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

// MoveRectInside shifts a rectangle without resizing it. For example, {-5, 90, 15, 110} moves
// right by 5 and up by 10, giving {0, 80, 20, 100}.
TEST(SystemHelpers, Geometry)
{
    const RECT bounds{0, 0, 100, 100};
    struct Case {
        RECT in;
        int result;
        RECT out;
    } cases[] = {
        {{10, 10, 20, 20}, 1, {10, 10, 20, 20}},  // inside: unchanged
        {{-5, 90, 15, 110}, 1, {0, 80, 20, 100}}, // pushed in from two sides
        {{95, -3, 105, 7}, 1, {90, 0, 100, 10}},
        {{0, 0, 101, 10}, 0, {0, 0, 101, 10}}, // wider than the bounds
    };
    // Each case is copied, so the call changes the copy in place.
    for (auto c : cases) {
        EXPECT_EQ(MoveRectInside(&c.in, &bounds), c.result);
        EXPECT_TRUE(c.in == c.out) << c.in.left << "," << c.in.top;
    }
    RECT r{};
    // A null rectangle or a null bounds pointer both give 0.
    EXPECT_EQ(MoveRectInside(nullptr, &bounds), 0);
    EXPECT_EQ(MoveRectInside(&r, nullptr), 0);

    // Halves round toward positive infinity: 3 at 50% gives 2, 1 at 50% gives 1, -3 at 50% gives
    // -1. 200 at 33% gives exactly 66.
    struct Scale {
        int value, percent, result;
    } scales[] = {{100, 150, 150}, {3, 50, 2}, {1, 50, 1}, {0, 100, 0}, {200, 33, 66}, {-3, 50, -1}};
    for (const auto& s : scales)
        EXPECT_EQ(ScaleByPercent(s.value, s.percent), s.result) << s.value << " " << s.percent;
}

TEST(SystemHelpers, FoldersAndVersions)
{
    // The root is its own parent. A trailing separator is stripped as one step. A bare name has an
    // empty parent.
    struct Case {
        std::wstring path, parent;
    } cases[] = {
        {L"/", L"/"}, {L"", L""}, {L"/a", L"/"}, {L"/a/b", L"/a"}, {L"/a/b/", L"/a/b"}, {L"name", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetParentDir(c.path), c.parent) << c.path;
    // A path of 5001 characters gives an empty parent.
    EXPECT_EQ(GetParentDir(L"/" + std::wstring(5000, L'a')), L"");

    TempDir tmp;
    EXPECT_TRUE(CreateDirectories(tmp.W("a/b/c")));
    EXPECT_TRUE(fs::is_directory(tmp / "a/b/c"));
    tmp.Put("file", "x");
    // Creating under a regular file fails.
    EXPECT_FALSE(CreateDirectories(tmp.W("file/x")));

    const VersionRecord* system = GetSystemVersion();
    ASSERT_NE(system, nullptr);
    EXPECT_GT(system->major, 0u);
    // Repeated calls return the same pointer.
    EXPECT_EQ(GetSystemVersion(), system); // one record for the process
}

TEST(SystemHelpers, Autostart)
{
    TempDir data;
    EnvOverride dataDir("BVHEIC_DATA_DIR", data.Path().string());
    win::ReloadRegistry();
    // An empty entry name is refused.
    EXPECT_FALSE(SetAutoRunValue(true, L"", L"/opt/x"));
    EXPECT_FALSE(HasAutoRunValue(L"Converter"));
    EXPECT_TRUE(SetAutoRunValue(true, L"Converter", L"/opt/x --tray"));
    EXPECT_TRUE(HasAutoRunValue(L"Converter"));
    EXPECT_TRUE(SetAutoRunValue(false, L"Converter", L""));
    EXPECT_FALSE(HasAutoRunValue(L"Converter"));
    // Removing an entry that is absent still reports success.
    EXPECT_TRUE(SetAutoRunValue(false, L"Converter", L"")); // already gone

    // A write that fails is reported.
    win::RefuseRegistryWrites(HKEY_CURRENT_USER, true);
    EXPECT_FALSE(SetAutoRunValue(true, L"Converter", L"/opt/x"));
    win::RefuseRegistryWrites(HKEY_CURRENT_USER, false);
    win::ReloadRegistry();
}

TEST(SystemHelpers, DrivesByType)
{
    TempDir tmp;
    {
        // The host's root list must contain a prefix of the temporary directory's path.
        DriveListByType real;
        bool found = false;
        const std::wstring path = tmp.W() + L"/";
        for (const auto& root : real.GetDrives(-1))
            found = found || path.compare(0, root.size(), root) == 0;
        EXPECT_TRUE(found);
        EXPECT_GT(GetDriveFreeSpace(tmp.W()), 0u);
        // A relative path gives 0 free bytes.
        EXPECT_EQ(GetDriveFreeSpace(L"relative/path"), 0u);
    }

    // Available to the user / size / free including what is reserved for root.
    FakeDrives drives({
        {L"/d1/", DRIVE_FIXED, 50, 100, 90},
        {L"/d2/", DRIVE_REMOVABLE, 80, 100, 80},
        {L"/d3/", DRIVE_FIXED, 50, 100, 60}, // as free as /d1/ for the user: the later wins
    });
    DriveListByType list;
    EXPECT_EQ(list.GetDrives(-1), (std::vector<std::wstring>{L"/d1/", L"/d2/", L"/d3/"}));
    EXPECT_EQ(list.GetDrives(DRIVE_FIXED), (std::vector<std::wstring>{L"/d1/", L"/d3/"}));
    // /d1/ and /d3/ tie at 50 bytes available among fixed drives, and the later one is returned.
    EXPECT_EQ(GetMostFreeDrive(list, DRIVE_FIXED), L"/d3/");
    // With any type allowed, /d2/ has the most available, 80.
    EXPECT_EQ(GetMostFreeDrive(list, -1), L"/d2/");
    EXPECT_EQ(GetMostFreeDrive(list, DRIVE_CDROM), L"");
    EXPECT_EQ(GetDriveFreeSpace(L"/d1/photos/x.jpg"), 50u); // not the blocks reserved for root
    // /d1/ ties for most free among fixed drives, so it counts as most free even though
    // GetMostFreeDrive names /d3/. With any type, /d2/ beats it.
    EXPECT_TRUE(IsMostFreeDrive(list, L"/d1/x", DRIVE_FIXED));
    EXPECT_FALSE(IsMostFreeDrive(list, L"/d1/x", -1));

    // The listing never writes past the buffer it is given.
    wchar_t small[8];
    std::fill(std::begin(small), std::end(small), L'#');
    // The list needs 16 characters. Told 5, the call fails and leaves the sixth character
    // untouched.
    EXPECT_EQ(GetDriveStringsAsUser(5, small), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(small[5], L'#');
    wchar_t big[32];
    ASSERT_EQ(GetDriveStringsAsUser(32, big), 0u);
    // Each root ends in a NUL, and a further NUL at index 15 ends the list.
    EXPECT_EQ(std::wstring(big, 15), std::wstring(L"/d1/\0/d2/\0/d3/\0", 15));
    EXPECT_EQ(big[15], L'\0');

    // The second form lists into its 260 characters whatever length it is told.
    for (int told : {0, 5, 260, 100000}) {
        wchar_t fixed[MAX_PATH];
        std::fill(std::begin(fixed), std::end(fixed), L'#');
        // However large or small the length told, the full list is written into the MAX_PATH
        // buffer.
        ASSERT_EQ(GetDriveStringsAsUser(told, fixed), 0u) << told;
        EXPECT_EQ(std::wstring(fixed, 16), std::wstring(L"/d1/\0/d2/\0/d3/\0\0", 16)) << told;
        EXPECT_EQ(fixed[MAX_PATH - 1], L'\0') << "the rest is cleared";
    }
}

// From the table, sizes shrink to fit a 395 by 295 box and keep their aspect ratio. 800x600 is
// limited by height: it becomes 295 high and 295 / 0.75 wide. Sizes that already fit are left
// unchanged.
TEST(FitSizeToBox, Table)
{
    struct Case {
        double w, h, fitW, fitH;
    };
    const Case cases[] = {
        {800, 600, 295.0 / 0.75, 295}, {1000, 100, 395, 39.5}, {300, 200, 300, 200}, {395, 200, 395, 200 * 395.0 / 395},
        {100, 1000, 29.5, 295},        {0, 100, 0, 100}, // no size to fit: left alone instead of dividing by zero
    };
    for (const Case& c : cases) {
        double w = c.w;
        double h = c.h;
        // w and h are changed in place.
        FitSizeToBox(w, h);
        EXPECT_NEAR(w, c.fitW, 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(h, c.fitH, 1e-9) << c.w << "x" << c.h;
    }
}
