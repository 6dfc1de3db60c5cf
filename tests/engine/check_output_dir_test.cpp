#include <gtest/gtest.h>

#include <unistd.h>

#include <map>

#include "engine_test_support.h"
#include "output/check_output_dir.h"
#include "output/drive_info.h"
#include "params/img_param.h"

using namespace enginetest;

namespace {

// Free space by path prefix (longest wins) and a scripted drive list.
class FakeDrives : public IDriveInfo {
public:
    FakeDrives() { SetDriveInfo(this); }
    ~FakeDrives() override { SetDriveInfo(nullptr); }

    std::uint64_t FreeBytes(const std::wstring& path) override
    {
        std::uint64_t best = 0;
        std::size_t bestLength = 0;
        for (const auto& [prefix, bytes] : m_free) {
            if (path.rfind(prefix, 0) == 0 && prefix.size() >= bestLength) {
                best = bytes;
                bestLength = prefix.size();
            }
        }
        return best;
    }
    std::vector<std::wstring> FixedDriveRoots() override { return m_roots; }

    std::map<std::wstring, std::uint64_t> m_free;
    std::vector<std::wstring> m_roots;
};

const std::wstring kSub = L"Brivano HEIC to JPG Converter";

std::size_t EntriesIn(const fs::path& folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

} // namespace

TEST(CheckOutputDir, EnoughRoomNeedsNoDialog)
{
    TempDir dir;
    FakeDrives drives;
    FakeEngineUi ui;
    drives.m_free[dir.W()] = OUTPUT_MIN_FREE_BYTES;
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
}

TEST(CheckOutputDir, LowSpaceOffersTheLargestWritableDrive)
{
    TempDir dir;
    fs::create_directories(dir.Path() / "small");
    fs::create_directories(dir.Path() / "big");
    fs::create_directories(dir.Path() / "bigger-but-read-only");
    fs::permissions(dir.Path() / "bigger-but-read-only", fs::perms::owner_read | fs::perms::owner_exec);
    FakeDrives drives;
    drives.m_free[dir.W("small")] = OUTPUT_MIN_FREE_BYTES - 1;
    drives.m_free[dir.W("big")] = 500ULL << 30;
    drives.m_free[dir.W("bigger-but-read-only")] = 900ULL << 30;
    drives.m_roots = {dir.W("small"), dir.W("bigger-but-read-only"), dir.W("big")};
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
    FakeDrives drives;
    drives.m_free[dir.W()] = 1ULL << 40;
    drives.m_roots = {dir.W("other")};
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
    drives.m_roots.clear();
    EXPECT_TRUE(CheckOutputDir(folder, true, false));
    EXPECT_EQ(ui.m_tips.size(), 1u);
}

TEST(CheckOutputDir, AMissingDriveRootIsProbedAndOnlyItsEmptyFolderRemoved)
{
    TempDir dir;
    FakeDrives drives;
    drives.m_free[dir.W("small")] = 10;
    drives.m_free[dir.W("mnt")] = 1ULL << 40;
    drives.m_roots = {dir.W("mnt")};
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
    FakeDrives drives;
    drives.m_free[dir.W()] = 1ULL << 40;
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
    drives.m_free[dir.W("b")] = 5;
    drives.m_roots = {dir.W("a")};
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

TEST(DriveInfo, SystemProviderSeesTheTemporaryFolder)
{
    TempDir dir;
    EXPECT_GT(DriveInfo().FreeBytes(dir.W()), 0u);
    EXPECT_EQ(DriveInfo().FreeBytes(dir.W("missing")), 0u);
    EXPECT_EQ(DriveInfo().FreeBytes(L""), 0u);
}
