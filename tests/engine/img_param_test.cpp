/*
 * Checks the conversion parameters: their defaults and the default output folder chosen from the
 * user's desktop setting. It also checks the output folder with its optional fixed subfolder, and
 * how out-of-range numbers are replaced when read through the Effective accessors.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine_test_support.h"
#include "params/img_param.h"
#include "path/app_paths.h"

using namespace enginetest;

TEST(CImgParam, Defaults)
{
    TempDir dir;
    // HOME and XDG_CONFIG_HOME point into a temporary folder, so the desktop lookup sees only what
    // the test puts there.
    EnvOverride home("HOME", dir.Path().string());
    EnvOverride config("XDG_CONFIG_HOME", (dir.Path() / "cfg").string());
    FakeEngineUi ui;
    ui.m_translate = true;
    const CImgParam param;
    EXPECT_EQ(param.m_formatName, L"JPG");
    EXPECT_EQ(param.m_formatId, 32);
    EXPECT_EQ(param.m_dpiLabel, L"[不调整]");
    EXPECT_EQ(param.m_dpi, -1);
    EXPECT_EQ(param.m_width, -1);
    EXPECT_EQ(param.m_height, -1);
    EXPECT_EQ(param.m_resolution, 100);
    EXPECT_EQ(param.m_quality, 100);
    EXPECT_EQ(param.m_qualityOption, 0);
    EXPECT_TRUE(param.m_inputDir.empty());
    // With neither a desktop setting nor a Desktop folder, the home folder is used and nothing is
    // created.
    EXPECT_EQ(param.m_outputDir, dir.W()) << "no desktop folder: the home folder, nothing made";
    EXPECT_FALSE(std::filesystem::exists(dir / "Desktop"));
    EXPECT_EQ(param.m_outputMode, OUTPUT_MODE_FOLDER);
    EXPECT_TRUE(param.m_subfolder);
    // The default thread count is half the hardware threads.
    EXPECT_EQ(param.m_threadCount, CImgParam::HardwareThreads() / 2);
    EXPECT_TRUE(param.m_afterRead);
}

TEST(CImgParam, DefaultOutputFolderIsTheUsersDesktopWhereItExists)
{
    TempDir dir;
    EnvOverride home("HOME", dir.Path().string());
    EnvOverride config("XDG_CONFIG_HOME", (dir.Path() / "cfg").string());
    // The setting names a folder under $HOME other than Desktop, so the cases show that the
    // setting outranks the usual folder name.
    dir.Put("cfg/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    struct Case {
        const char* made; // folder made before, "" for none
        std::string expected;
    } cases[] = {
        {"", ""},                         // set but missing: home
        {"Desktop", ""},                  // the English name is not the desktop here
        {"Schreibtisch", "Schreibtisch"}, // the user's desktop
    };
    for (const auto& c : cases) {
        // The cases build on each other: a folder made in one case stays for the next.
        if (*c.made != 0)
            std::filesystem::create_directory(dir / c.made);
        EXPECT_EQ(CImgParam().m_outputDir, dir.W(c.expected)) << c.made;
    }
    // GetDesktopDir expands $HOME in the setting to the overridden home folder.
    EXPECT_EQ(GetDesktopDir(), dir.W("Schreibtisch"));
    // Without a setting, ~/Desktop where it exists.
    std::filesystem::remove(dir / "cfg/user-dirs.dirs");
    // Once the settings file is removed, the Desktop folder made by the second case is used.
    EXPECT_EQ(CImgParam().m_outputDir, dir.W("Desktop"));
}

TEST(CImgParam, OutDir)
{
    CImgParam param;
    const std::wstring sub = L"Brivano HEIC to JPG Converter";
    param.SetOutDir(L"/out");
    // Passing false appends the fixed subfolder name, and passing true returns the folder as set.
    // At the root only one separator is placed between, giving /Brivano....
    EXPECT_EQ(param.GetOutDir(false), L"/out/" + sub);
    EXPECT_EQ(param.GetOutDir(true), L"/out");
    param.SetOutDir(L"/");
    EXPECT_EQ(param.GetOutDir(false), L"/" + sub);
    param.m_subfolder = false;
    // With m_subfolder off, no subfolder is added even when false is passed.
    EXPECT_EQ(param.GetOutDir(false), L"/");
}

TEST(CImgParam, OutOfRangeValuesFallBackWhereTheyAreUsed)
{
    struct Case {
        int value;
        int percent, quality, dpi;
    };
    // Percent keeps 1..200, quality keeps 1..100, and either falls back to 100. Dpi keeps any
    // positive value and gives -1 for zero or below. For example, 201 gives percent 100, quality
    // 100 and dpi 201.
    const Case cases[] = {
        {1, 1, 1, 1},       {100, 100, 100, 100}, {200, 200, 100, 200}, {201, 100, 100, 201},         {0, 100, 100, -1},
        {-1, 100, 100, -1}, {-50, 100, 100, -1},  {123, 123, 100, 123}, {1 << 30, 100, 100, 1 << 30},
    };
    for (const Case& c : cases) {
        CImgParam param;
        param.m_resolution = c.value;
        param.m_quality = c.value;
        param.m_dpi = c.value;
        EXPECT_EQ(param.EffectivePercent(), c.percent) << c.value;
        EXPECT_EQ(param.EffectiveQuality(), c.quality) << c.value;
        EXPECT_EQ(param.EffectiveDpi(), c.dpi) << c.value;
    }

    const int hw = CImgParam::HardwareThreads();
    CImgParam param;
    // Counts below 1 become 1, and counts up to the hardware threads are kept. Anything above
    // becomes half the hardware threads, but at least 1.
    for (const auto& [threads, used] : std::vector<std::pair<int, int>>{
             {0, 1}, {-3, 1}, {1, 1}, {hw, hw}, {hw + 1, std::max(1, hw / 2)}, {100000, std::max(1, hw / 2)}}) {
        param.m_threadCount = threads;
        EXPECT_EQ(param.EffectiveThreadCount(), used) << threads;
    }
}
