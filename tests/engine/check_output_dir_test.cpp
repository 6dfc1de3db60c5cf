#include <gtest/gtest.h>

#include <unistd.h>

#include <utility>
#include <vector>

#include "engine_test_support.h"
#include "fake_drives.h"
#include "output/check_output_dir.h"
#include "params/img_param.h"

using namespace enginetest;
using wintest::FakeDrives;

namespace {

// A drive table: each folder a drive of its own with the bytes available to
// the user; the file system counts a gigabyte more as free, reserved for
// root, which must never count as room.
std::vector<win::DriveInfo> Drives(const std::vector<std::pair<std::wstring, std::uint64_t>>& available,
                                   UINT type = DRIVE_FIXED)
{
    std::vector<win::DriveInfo> drives;
    for (const auto& [root, bytes] : available)
        drives.push_back({root + L"/", type, bytes, bytes + (2ULL << 30), bytes + (1ULL << 30)});
    return drives;
}

const std::wstring kSub = L"Brivano HEIC to JPG Converter";

std::size_t EntriesIn(const fs::path& folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

} // namespace

TEST(CheckOutputDir, EnoughRoomNeedsNoDialog)
{
    TempDir dir;
    FakeDrives drives(Drives({{dir.W(), OUTPUT_MIN_FREE_BYTES}}));
    FakeEngineUi ui;
    std::wstring folder = dir.W("out") + L"/";
    EXPECT_TRUE(CheckOutputDir(folder, true, true));
    EXPECT_EQ(folder, dir.W("out") + L"/");
    EXPECT_TRUE(ui.m_tips.empty());
    // The subfolder is created and kept; the write test leaves nothing behind.
    ASSERT_TRUE(fs::is_directory(dir.Path() / "out" / kSub));
    EXPECT_EQ(EntriesIn(dir.Path() / "out" / kSub), 0u);

    // A user's file named "test" is not touched by the write test.
    WriteFile(dir.Path() / "out" / "test", "mine");
    EXPECT_TRUE(CheckOutputDir(folder, true, false));
    EXPECT_EQ(ReadFile(dir.Path() / "out" / "test"), "mine");
    EXPECT_EQ(EntriesIn(dir.Path() / "out"), 2u);

    // One byte short of room for the user is short, whatever root may still use.
    win::SetDriveTable(Drives({{dir.W(), OUTPUT_MIN_FREE_BYTES - 1}}));
    EXPECT_FALSE(CheckOutputDir(folder, false, true));
    EXPECT_TRUE(ui.m_tips.empty());
}

TEST(CheckOutputDir, LowSpaceOffersTheLargestWritableDrive)
{
    TempDir dir;
    fs::create_directories(dir.Path() / "small");
    fs::create_directories(dir.Path() / "big");
    fs::create_directories(dir.Path() / "bigger-but-read-only");
    fs::permissions(dir.Path() / "bigger-but-read-only", fs::perms::owner_read | fs::perms::owner_exec);
    FakeDrives drives(Drives({
        {dir.W("small"), OUTPUT_MIN_FREE_BYTES - 1},
        {dir.W("bigger-but-read-only"), 900ULL << 30},
        {dir.W("big"), 500ULL << 30},
    }));
    FakeEngineUi ui;
    ui.m_translate = true;
    ui.m_topWindow = reinterpret_cast<HWND>(0x1234);

    // Without asking: false and no dialog.
    std::wstring folder = dir.W("small");
    EXPECT_FALSE(CheckOutputDir(folder, false, true));
    EXPECT_TRUE(ui.m_tips.empty());

    // Cancel, close and "closed by the stack" all leave the folder unchanged.
    for (int end : {TIP_END_CANCEL, TIP_END_CLOSE, TIP_END_STACK}) {
        ui.m_answers = {end};
        EXPECT_FALSE(CheckOutputDir(folder, true, true));
        EXPECT_EQ(folder, dir.W("small"));
    }
    ASSERT_EQ(ui.m_tips.size(), 3u);
    const TipRequest& tip = ui.m_tips[0];
    EXPECT_EQ(tip.owner, ui.m_topWindow);
    EXPECT_EQ(tip.title, L"[磁盘空间不足]");
    EXPECT_EQ(tip.ok, L"[更换到推荐目录]");
    EXPECT_EQ(tip.cancel, L"[取消]");
    const bool readOnlyHolds = geteuid() != 0;
    const std::wstring rec = readOnlyHolds ? dir.W("big") : dir.W("bigger-but-read-only");
    EXPECT_EQ(tip.lines, (std::vector<std::wstring>{L"[输出目录剩余空间不足，继续处理可能导致部分任务失败]",
                                                    L"[，推荐导出至]" + rec + L"/" + kSub}));

    ui.m_answers = {TIP_END_OK};
    EXPECT_TRUE(CheckOutputDir(folder, true, true));
    EXPECT_EQ(folder, rec); // the bare root; the subfolder is added where it is used
}

TEST(CheckOutputDir, UncreatableFolderSaysSo)
{
    TempDir dir;
    WriteFile(dir.Path() / "locked", "a file in the way");
    fs::create_directories(dir.Path() / "other");
    FakeDrives drives(Drives({{dir.W("other"), 1ULL << 40}}));
    FakeEngineUi ui;
    ui.m_translate = true;
    ui.m_answers = {TIP_END_CANCEL};

    std::wstring folder = dir.W("locked/out");
    EXPECT_FALSE(CheckOutputDir(folder, false, false)); // not writable asks even without `ask`
    ASSERT_EQ(ui.m_tips.size(), 1u);
    EXPECT_EQ(ui.m_tips[0].title, L"[提示]");
    EXPECT_EQ(ui.m_tips[0].ok, L"[确认]");
    EXPECT_EQ(ui.m_tips[0].lines, (std::vector<std::wstring>{L"[当前路径无法创建][，推荐导出至]" + dir.W("other")}));
    EXPECT_EQ(folder, dir.W("locked/out"));
    EXPECT_EQ(ReadFile(dir.Path() / "locked"), "a file in the way");

    // With no drive to offer the batch goes on.
    win::SetDriveTable(std::vector<win::DriveInfo>{});
    EXPECT_TRUE(CheckOutputDir(folder, true, false));
    EXPECT_EQ(ui.m_tips.size(), 1u);
}

TEST(CheckOutputDir, AMissingDriveRootIsProbedAndOnlyItsEmptyFolderRemoved)
{
    TempDir dir;
    FakeDrives drives(Drives({{dir.W("small"), 10}, {dir.W("mnt"), 1ULL << 40}}));
    FakeEngineUi ui;
    ui.m_answers = {TIP_END_OK};
    std::wstring folder = dir.W("small");
    EXPECT_TRUE(CheckOutputDir(folder, true, false));
    EXPECT_EQ(folder, dir.W("mnt"));
    EXPECT_FALSE(fs::exists(dir.Path() / "mnt"));
}

TEST(CheckOutputFolders, BesideTheSourceChecksTheSourceFolders)
{
    TempDir dir;
    fs::create_directories(dir.Path() / "a");
    fs::create_directories(dir.Path() / "b");
    FakeDrives drives(Drives({{dir.W(), 1ULL << 40}}));
    FakeEngineUi ui;

    CImgParam param;
    param.m_outputMode = OUTPUT_MODE_BESIDE_SOURCE;
    param.m_outputDir = dir.W("unused-output");
    param.m_subfolder = true;
    EXPECT_TRUE(CheckOutputFolders(param, {dir.W("a/1.heic"), dir.W("a/2.heic"), dir.W("b/3.heic")}, true));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "a" / kSub));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "b" / kSub));
    EXPECT_FALSE(fs::exists(dir.Path() / "unused-output"));
    EXPECT_TRUE(ui.m_tips.empty());

    // A source folder short of room is caught; taking the offer switches to folder mode.
    win::SetDriveTable(Drives({{dir.W("a"), 1ULL << 40}, {dir.W(), 1ULL << 39}, {dir.W("b"), 5}}));
    ui.m_answers = {TIP_END_OK};
    EXPECT_TRUE(CheckOutputFolders(param, {dir.W("a/1.heic"), dir.W("b/3.heic")}, true));
    EXPECT_EQ(ui.m_tips.size(), 1u);
    EXPECT_EQ(param.m_outputMode, OUTPUT_MODE_FOLDER);
    EXPECT_EQ(param.m_outputDir, dir.W("a"));

    // Folder mode checks the output folder.
    param.m_outputDir = dir.W("out");
    EXPECT_TRUE(CheckOutputFolders(param, {dir.W("b/3.heic")}, true));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "out" / kSub));
}
