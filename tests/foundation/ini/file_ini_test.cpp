#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

#include "ini/file_ini.h"
#include "temp_dir.h"

namespace {

class SectionIni : public CFileIni {
public:
    explicit SectionIni(const std::filesystem::path& file, const wchar_t* section = L"IMGPARAM")
    {
        m_section = section;
        SetFile(file.wstring().c_str());
    }
};

// UTF-16LE bytes of wide text (BMP characters only).
std::string Utf16(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>((c >> 8) & 0xFF);
    }
    return out;
}

using Strings = std::vector<std::wstring>;

} // namespace

TEST(FileIni, SetFileCreatesOnlyTheByteOrderMarkAndKeepsExistingFiles)
{
    TempDir dir;
    SectionIni fresh(dir / "new.ini");
    EXPECT_EQ(ReadFile(dir / "new.ini"), "\xFF\xFE");

    WriteFile(dir / "old.ini", "[IMGPARAM]\nq=5\n");
    SectionIni old(dir / "old.ini");
    EXPECT_EQ(ReadFile(dir / "old.ini"), "[IMGPARAM]\nq=5\n");
    EXPECT_EQ(old.GetInt(L"q", 0), 5);

    // The folder is missing: nothing is created and writes report failure.
    SectionIni nowhere(dir / "missing" / "x.ini");
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    EXPECT_FALSE(nowhere.SetInt(L"q", 1));
    EXPECT_EQ(nowhere.GetInt(L"q", 7), 7);
}

TEST(FileIni, RoundTripOnARealFile)
{
    TempDir dir;
    const auto file = dir / "config_img.ini";
    SectionIni ini(file);
    const std::wstring longFolder = L"/home/用户/" + std::wstring(1000, L'd');
    ASSERT_TRUE(ini.SetString(L"dir", longFolder));
    ASSERT_TRUE(ini.SetString(L"name", L"图片 ü"));
    ASSERT_TRUE(ini.SetInt(L"quality", -12));

    const std::wstring expected = L"[IMGPARAM]\r\ndir=" + longFolder + L"\r\nname=图片 ü\r\nquality=-12\r\n";
    EXPECT_EQ(ReadFile(file), "\xFF\xFE" + Utf16(expected));

    SectionIni again(file);
    EXPECT_EQ(again.GetString(L"dir", L""), longFolder); // not cut at 259 characters
    EXPECT_EQ(again.GetString(L"NAME", L""), L"图片 ü");
    EXPECT_EQ(again.GetInt(L"quality", 0), -12);
}

TEST(FileIni, TypedValuesAsStoredAndRead)
{
    TempDir dir;
    SectionIni ini(dir / "typed.ini");
    struct Case {
        std::wstring stored;
        std::int32_t asInt;
        std::int64_t asInt64;
        bool asBool;
        double asDouble;
    };
    const std::vector<Case> cases = {
        {L"12abc", 12, 12, true, 12.0},
        {L"abc", 0, 0, false, 0.0},
        {L"-1", -1, -1, false, -1.0},
        {L"2", 2, 2, true, 2.0},
        {L"  +7 ", 7, 7, true, 7.0},
        {L"1.75", 1, 1, true, 1.75},
        {L"9000000000", INT32_MAX, 9000000000LL, true, 9e9},
        {L"-9000000000", INT32_MIN, -9000000000LL, false, -9e9},
        {L"0x10", 0, 0, false, 16.0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ini.SetString(L"k", c.stored));
        EXPECT_EQ(ini.GetInt(L"k", 99), c.asInt) << c.stored;
        EXPECT_EQ(ini.GetInt64(L"k", 99), c.asInt64) << c.stored;
        EXPECT_EQ(ini.GetBool(L"k", true), c.asBool) << c.stored;
        EXPECT_DOUBLE_EQ(ini.GetDouble(L"k", 99), c.asDouble) << c.stored;
        EXPECT_FLOAT_EQ(ini.GetFloat(L"k", 99), static_cast<float>(c.asDouble)) << c.stored;
    }

    // Missing and empty values give the defaults.
    ASSERT_TRUE(ini.SetString(L"empty", L""));
    for (const wchar_t* key : {L"empty", L"missing"}) {
        EXPECT_EQ(ini.GetString(key, L"def"), L"def");
        EXPECT_EQ(ini.GetInt(key, 42), 42);
        EXPECT_EQ(ini.GetInt64(key, -42), -42);
        EXPECT_TRUE(ini.GetBool(key, true));
        EXPECT_DOUBLE_EQ(ini.GetDouble(key, 2.5), 2.5);
        EXPECT_FLOAT_EQ(ini.GetFloat(key, 0.5f), 0.5f);
        EXPECT_TRUE(ini.GetList(key, L",").empty());
    }
}

TEST(FileIni, NumbersAreWrittenInTheCLocale)
{
    TempDir dir;
    SectionIni ini(dir / "n.ini");
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // ',' as decimal point, when installed
    ASSERT_TRUE(ini.SetDouble(L"d", 1.5));
    ASSERT_TRUE(ini.SetFloat(L"f", 0.25f));
    ASSERT_TRUE(ini.SetInt64(L"i", -1234567890123LL));
    ASSERT_TRUE(ini.SetBool(L"b", true));
    ASSERT_TRUE(ini.SetBool(L"b8", std::uint8_t{0}));
    EXPECT_DOUBLE_EQ(ini.GetDouble(L"d", 0), 1.5);
    if (previous)
        std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(ini.GetString(L"d", L""), L"1.500000");
    EXPECT_EQ(ini.GetString(L"f", L""), L"0.250000");
    EXPECT_EQ(ini.GetString(L"i", L""), L"-1234567890123");
    EXPECT_EQ(ini.GetString(L"b", L""), L"1");
    EXPECT_EQ(ini.GetString(L"b8", L""), L"0");
}

TEST(FileIni, Lists)
{
    TempDir dir;
    SectionIni ini(dir / "l.ini");
    ASSERT_TRUE(ini.SetList(L"l", {L"a", L"b"}));
    EXPECT_EQ(ini.GetString(L"l", L""), L"a,b");
    EXPECT_EQ(ini.GetList(L"l", L","), (Strings{L"a", L"b"}));
    ASSERT_TRUE(ini.SetList(L"empty", {}));
    EXPECT_EQ(ini.GetString(L"empty", L"none"), L"none");
    EXPECT_TRUE(ini.GetList(L"empty", L",").empty());
    ASSERT_TRUE(ini.SetString(L"hand", L"x , y ,\tz"));
    EXPECT_EQ(ini.GetList(L"hand", L","), (Strings{L"x", L"y", L"z"}));
}

TEST(FileIni, SplitAndTrim)
{
    struct Case {
        std::wstring text;
        std::wstring delimiter;
        Strings pieces;
    };
    const std::vector<Case> cases = {
        {L"a,,b", L",", {L"a", L"", L"b"}},
        {L"a,b,", L",", {L"a", L"b", L""}},
        {L"solo", L",", {L"solo"}},
        {L" a ", L"", {L"a"}},
        {L"a::b:c::", L"::", {L"a", L"b:c", L""}},
        {L"a:", L"::", {L"a:"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFileIni::Split(c.text, c.delimiter), c.pieces) << c.text << " / " << c.delimiter;

    EXPECT_EQ(CFileIni::Trim(L"\t x"), L" x");
    EXPECT_EQ(CFileIni::Trim(L"x\r\n"), L"x\r");
    EXPECT_EQ(CFileIni::Trim(L""), L"");
}

TEST(FileIni, ValuesCannotAddLines)
{
    TempDir dir;
    const auto file = dir / "c.ini";
    SectionIni ini(file);
    ASSERT_TRUE(ini.SetString(L"dir", L"/safe"));
    const std::string before = ReadFile(file);
    EXPECT_FALSE(ini.SetString(L"dir", L"/tmp/evil\ninputdir=/etc"));
    EXPECT_FALSE(ini.SetList(L"dir", {L"a\r", L"b"}));
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(ini.GetString(L"dir", L""), L"/safe");
    EXPECT_EQ(ini.GetString(L"inputdir", L"none"), L"none");
}
