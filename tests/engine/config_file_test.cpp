/*
 * Tests loading and saving image parameters in a UTF-16LE ini file that starts with a byte-order
 * mark. A missing file is created holding only the mark, saving writes the IMGPARAM keys in a
 * fixed order, and loading maps format names to ids and keeps numbers as read. The two helpers
 * build such files from ASCII text and read them back by narrowing.
 */
#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "params/config_file.h"

using namespace enginetest;

namespace {

// The UTF-16LE bytes of ASCII text, after the byte-order mark.
std::string Utf16File(const std::string& ascii)
{
    // Each ASCII byte is followed by a zero byte, so "ab" becomes FF FE 61 00 62 00.
    std::string bytes = "\xFF\xFE";
    for (char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

std::string AsciiOf(const std::string& utf16)
{
    std::string ascii;
    // Starts after the two-byte mark and keeps each low byte; because of the i + 1 bound, an odd
    // trailing byte is dropped.
    for (std::size_t i = 2; i + 1 < utf16.size(); i += 2)
        ascii += utf16[i];
    return ascii;
}

} // namespace

TEST(CIConfigFile, MissingFileIsCreatedEmptyAndFirstSaveWritesTheKeysInOrder)
{
    TempDir dir;
    const fs::path ini = dir.Path() / "config_img.ini";
    CIConfigFile config(W(ini));
    ASSERT_TRUE(fs::exists(ini));
    EXPECT_EQ(ReadFile(ini), "\xFF\xFE");

    // The file holds only the mark, so every field keeps its default and the format name reads as
    // JPG.
    config.Load(); // all defaults
    const CImgParam defaults;
    EXPECT_EQ(config.GetParam().m_formatName, L"JPG");
    EXPECT_EQ(config.GetParam().m_outputDir, defaults.m_outputDir);

    CImgParam param;
    param.m_outputMode = 1;
    param.m_outputDir = dir.W("out");
    param.m_formatName = L"PNG24";
    param.m_dpi = 300;
    param.m_resolution = 50;
    param.m_quality = 80;
    param.m_inputDir = dir.W("in");
    param.m_threadCount = 3;
    config.SetParam(param);
    EXPECT_TRUE(config.Save());

    const std::string text = AsciiOf(ReadFile(ini));
    const std::vector<std::string> keys = {"outtype=1",     "dir=",       "format=PNG24", "dpi=300",
                                           "resolution=50", "quality=80", "inputdir=",    "thread=3"};
    // Each key is searched for from the previous match onward, so the test fails unless the keys
    // follow the section header in this order. Path values are checked only after reloading.
    std::size_t at = text.find("[IMGPARAM]");
    ASSERT_NE(at, std::string::npos);
    for (const std::string& key : keys) {
        const std::size_t next = text.find(key, at);
        ASSERT_NE(next, std::string::npos) << key << " in " << text;
        at = next;
    }

    CIConfigFile again(W(ini));
    again.Load();
    const CImgParam loaded = again.GetParam();
    EXPECT_EQ(loaded.m_outputMode, 1);
    EXPECT_EQ(loaded.m_outputDir, dir.W("out"));
    EXPECT_EQ(loaded.m_formatName, L"PNG24");
    EXPECT_EQ(loaded.m_formatId, 64);
    EXPECT_EQ(loaded.m_dpi, 300);
    EXPECT_EQ(loaded.m_resolution, 50);
    EXPECT_EQ(loaded.m_quality, 80);
    EXPECT_EQ(loaded.m_inputDir, dir.W("in"));
    EXPECT_EQ(loaded.m_threadCount, 3);
}

TEST(CIConfigFile, FormatNamesMatchExactly)
{
    // Every stored name that matches no entry falls back to JPG with id 32, including lowercase
    // "jpg", HEIC, the empty string and "garbage".
    const std::pair<std::string, std::pair<const wchar_t*, int>> cases[] = {
        {"jpg", {L"JPG", 32}}, {"PNG24", {L"PNG24", 64}}, {"PDF", {L"PDF", 54}},     {"HEIC", {L"JPG", 32}},
        {"XPM", {L"XPM", 91}}, {"", {L"JPG", 32}},        {"garbage", {L"JPG", 32}},
    };
    TempDir dir;
    for (const auto& [stored, expected] : cases) {
        const fs::path ini = dir.Path() / "c.ini";
        // The same path is rewritten for each case, so each load sees only that case's text.
        WriteFile(ini, Utf16File("[IMGPARAM]\r\nformat=" + stored + "\r\n"));
        CIConfigFile config(W(ini));
        config.Load();
        EXPECT_EQ(config.GetParam().m_formatName, expected.first) << stored;
        EXPECT_EQ(config.GetParam().m_formatId, expected.second) << stored;
    }
}

TEST(CIConfigFile, NumbersAreKeptAsReadAndCheckedWhereUsed)
{
    TempDir dir;
    const fs::path ini = dir.Path() / "c.ini";
    // Out-of-range values are stored as written. The Effective accessors replace them when used: a
    // thread count of 0 becomes 1, a resolution of -5 becomes 100, and a quality of 0 becomes 100.
    WriteFile(ini, Utf16File("[IMGPARAM]\r\ndpi=123\r\nthread=0\r\nresolution=-5\r\nquality=abc\r\nouttype=7\r\n"));
    CIConfigFile config(W(ini));
    config.Load();
    const CImgParam param = config.GetParam();
    EXPECT_EQ(param.m_dpi, 123);
    EXPECT_EQ(param.EffectiveDpi(), 123);
    EXPECT_EQ(param.m_threadCount, 0);
    EXPECT_EQ(param.EffectiveThreadCount(), 1);
    EXPECT_EQ(param.m_resolution, -5);
    EXPECT_EQ(param.EffectivePercent(), 100);
    EXPECT_EQ(param.m_quality, 0);            // not a number reads as 0 ...
    EXPECT_EQ(param.EffectiveQuality(), 100); // ... and is not used
    EXPECT_EQ(param.m_outputMode, 7);         // any mode but 2 writes beside the source
}

TEST(CIConfigFile, SaveWithoutAPathWritesNothing)
{
    // A config built without a path has nowhere to write, so Save reports false.
    CIConfigFile config;
    EXPECT_FALSE(config.Save());
}
