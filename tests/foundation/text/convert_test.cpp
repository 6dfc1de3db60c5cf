#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "code_page_guard.h"
#include "text/convert.h"

using namespace std::string_literals;

TEST(Convert, WideAndUtf8BothWays)
{
    struct Case {
        std::string utf8;
        std::wstring wide;
    };
    const std::vector<Case> cases = {
        {"", L""},
        {"abc", L"abc"},
        {"中文 é \xF0\x9F\x98\x80", L"中文 é \U0001F600"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToUnicode(c.utf8), c.wide);
        EXPECT_EQ(UnicodeToUtf8(c.wide), c.utf8);
        // The default ANSI and OEM pages are UTF-8.
        EXPECT_EQ(AnsiToUnicode(c.utf8), c.wide);
        EXPECT_EQ(UnicodeToAnsi(c.wide), c.utf8);
        EXPECT_EQ(AnsiToUtf8(c.utf8), c.utf8);
        EXPECT_EQ(Utf8ToAnsi(c.utf8), c.utf8);
    }
}

// Every conversion ends at the first NUL, the ANSI ones too, and reads
// ill-formed UTF-8 as the one UTF-8 conversion does.
TEST(Convert, InputEndsAtTheFirstNulAndMalformedBytesAreReplaced)
{
    EXPECT_EQ(Utf8ToUnicode("ab\0cd"s), L"ab");
    EXPECT_EQ(UnicodeToUtf8(L"ab\0cd"s), "ab");
    EXPECT_EQ(AnsiToUtf8("ab\0cd"s), "ab");
    EXPECT_EQ(Utf8ToAnsi("ab\0cd"s), "ab");
    EXPECT_EQ(Utf8ToUnicode("a\xFF"
                            "b\xE4\xB8"),
              L"a\uFFFDb\uFFFD");
    EXPECT_EQ(UnicodeToUnicode(L"ab\0cd"s), L"ab\0cd"s);

    CodePageGuard pages(1252, 437);
    EXPECT_EQ(AnsiToUnicode("caf\xE9\0x"s), L"café");
    EXPECT_EQ(UnicodeToAnsi(L"caf\u00E9\0x"s), "caf\x82");
}

TEST(Convert, WideToUtf8ConvertsAndStopsAtNul)
{
    EXPECT_EQ(WideToUtf8(L""), "");
    EXPECT_EQ(WideToUtf8(L"module-image"), "module-image");
    EXPECT_EQ(WideToUtf8(L"\u7167\u7247.heic"), "\xe7\x85\xa7\xe7\x89\x87.heic");
    EXPECT_EQ(WideToUtf8(std::wstring(L"ab\0cd", 5)), "ab");
}

TEST(Convert, BoolFormsReplaceTheOutputOnSuccess)
{
    std::wstring wide = L"old";
    EXPECT_TRUE(Utf8ToUnicode("", wide));
    EXPECT_EQ(wide, L"");
    std::string narrow = "old";
    EXPECT_TRUE(Utf8ToAnsi("中", narrow));
    EXPECT_EQ(narrow, "中");
}

TEST(Convert, AnsiInOemOut)
{
    struct Case {
        UINT acp;
        UINT oem;
        std::string in; // UTF-8 for Utf8ToAnsi, ANSI for AnsiToUtf8
        std::string utf8ToAnsi;
        std::string ansiToUtf8;
    };
    const std::vector<Case> cases = {
        // A character the OEM page lacks becomes '?' and still succeeds.
        {1252, 437, "中", "?", "\xC3\xA4\xC2\xB8\xC2\xAD"},
        // UTF-8 read as GBK, and GBK read as UTF-8.
        {936, 936, "中", "\xD6\xD0", "涓\xEF\xBF\xBD"},
        {936, 936, "\xD6\xD0", "??", "中"},
    };
    for (const Case& c : cases) {
        CodePageGuard pages(c.acp, c.oem);
        std::string out = "old";
        EXPECT_TRUE(Utf8ToAnsi(c.in, out)) << c.acp << "/" << c.oem;
        EXPECT_EQ(out, c.utf8ToAnsi) << c.acp << "/" << c.oem;
        EXPECT_EQ(AnsiToUtf8(c.in), c.ansiToUtf8) << c.acp << "/" << c.oem;
    }

    // With different pages, ANSI text given out again comes back changed:
    // the narrow results are in the OEM page.
    CodePageGuard pages(1252, 437);
    EXPECT_EQ(AnsiToUnicode("caf\xE9"), L"café");
    EXPECT_EQ(UnicodeToAnsi(AnsiToUnicode("caf\xE9")), "caf\x82");
}

TEST(Convert, ExceptionTexts)
{
    const std::runtime_error utf8("bad «中» path");
    EXPECT_EQ(GetExceptionText(utf8), L"bad «中» path");
    EXPECT_EQ(GetExceptionTextUtf8(utf8), L"bad «中» path");

    CodePageGuard pages(1252, 437);
    const std::runtime_error ansi("caf\xE9");
    EXPECT_EQ(GetExceptionText(ansi), L"café");
    EXPECT_EQ(GetExceptionTextUtf8(ansi), L"caf\uFFFD");
}

TEST(Convert, TheApplicationNamesRoundTrip)
{
    EXPECT_EQ(Utf8ToText("h\xC3\xA9"), L"h\u00e9");
    EXPECT_EQ(TextToUtf8(L"h\u00e9"), "h\xC3\xA9");
    EXPECT_EQ(TextToUtf8String(L""), "");
    EXPECT_EQ(Utf8ToText(std::string("ab\0cd", 5)), L"ab");
}
