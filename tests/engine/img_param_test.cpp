#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "params/img_param.h"

using namespace enginetest;

TEST(CImgParam, Defaults)
{
    TempDir dir;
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
    EXPECT_EQ(param.m_outputDir, dir.W("Desktop"));
    EXPECT_EQ(param.m_outputMode, OUTPUT_MODE_FOLDER);
    EXPECT_TRUE(param.m_subfolder);
    EXPECT_EQ(param.m_threadCount, CImgParam::HardwareThreads() / 2);
    EXPECT_TRUE(param.m_afterRead);
}

TEST(CImgParam, OutDir)
{
    CImgParam param;
    const std::wstring sub = L"Brivano HEIC to JPG Converter";
    param.SetOutDir(L"/out");
    EXPECT_EQ(param.GetOutDir(false), L"/out/" + sub);
    EXPECT_EQ(param.GetOutDir(true), L"/out");
    param.SetOutDir(L"/");
    EXPECT_EQ(param.GetOutDir(false), L"/" + sub);
    param.m_subfolder = false;
    EXPECT_EQ(param.GetOutDir(false), L"/");
}

TEST(CImgParam, OutOfRangeValuesFallBackWhereTheyAreUsed)
{
    struct Case {
        int value;
        int percent, quality, dpi;
    };
    const Case cases[] = {
        {1, 1, 1, 1},         {100, 100, 100, 100},   {200, 200, 100, 200}, {201, 100, 100, 201},
        {0, 100, 100, -1},    {-1, 100, 100, -1},     {-50, 100, 100, -1},  {123, 123, 100, 123},
        {1 << 30, 100, 100, 1 << 30},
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
    for (const auto& [threads, used] : std::vector<std::pair<int, int>>{
             {0, 1}, {-3, 1}, {1, 1}, {hw, hw}, {hw + 1, std::max(1, hw / 2)}, {100000, std::max(1, hw / 2)}}) {
        param.m_threadCount = threads;
        EXPECT_EQ(param.EffectiveThreadCount(), used) << threads;
    }
}
