/*
 * Tests the conversions between byte pages and wide text. It covers lengths with and without the
 * terminator, the replacement of bad input by U+FFFD or a default character, the zero result of
 * bad calls, and the ANSI and OEM pages taken from the process setting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code_page_guard.h"
#include "win/codepage.h"

namespace {

using namespace std::string_literals;

// Converts through the two calls a caller makes: the length, then the text.
// An empty result stands for a failed conversion.
std::wstring Widen(UINT page, const std::string& bytes, int length)
{
    // The first call, with no buffer, asks for the length. With length -1 the count includes the
    // terminating NUL, so the result keeps it.
    int needed = MultiByteToWideChar(page, 0, bytes.data(), length, nullptr, 0);
    // Zero means failure. With -1, even an empty input yields 1 for its NUL, so only a failure
    // takes this path.
    if (needed == 0)
        return L"";
    // Filled with # so that any unwritten character would show in the comparison.
    std::wstring out(static_cast<std::size_t>(needed), L'#');
    EXPECT_EQ(MultiByteToWideChar(page, 0, bytes.data(), length, out.data(), needed), needed);
    return out;
}

std::string Narrow(UINT page, const std::wstring& wide, int length, BOOL* usedDefault = nullptr)
{
    int needed = WideCharToMultiByte(page, 0, wide.data(), length, nullptr, 0, nullptr, usedDefault);
    if (needed == 0)
        return "";
    std::string out(static_cast<std::size_t>(needed), '#');
    EXPECT_EQ(WideCharToMultiByte(page, 0, wide.data(), length, out.data(), needed, nullptr, usedDefault), needed);
    return out;
}

} // namespace

TEST(CodePage, MultiByteToWideCharConvertsEachPage)
{
    struct Case {
        UINT page;
        std::string bytes;
        int length;
        std::wstring expected;
    };
    // Trace: "ab\0cd" with -1 stops at the first NUL and gives a, b, NUL, while length 5 passes
    // all five characters. A lead byte cut off by an explicit length becomes one U+FFFD, and no
    // terminator is added.
    const std::vector<Case> cases = {
        {CP_UTF8, "中文", -1, L"中文\0"s},
        {CP_UTF8, "", -1, L"\0"s},
        {CP_UTF8, "ab\0cd"s, -1, L"ab\0"s},
        {CP_UTF8, "ab\0cd"s, 5, L"ab\0cd"s},
        {CP_UTF8,
         "\xEF\xBB\xBF"
         "a",
         -1, L"\uFEFFa\0"s},
        {CP_UTF8, "\x80x\xFF", -1, L"\uFFFDx\uFFFD\0"s},
        {CP_UTF8, "caf\xC3", 4, L"caf\uFFFD"},
        {CP_UTF8,
         "\xE4\xB8"
         "x",
         -1, L"\uFFFDx\0"s},
        {CP_UTF8, "\xF0\x9F\x98\x80", 4, L"\U0001F600"},
        {936, "\xD6\xD0\xCE\xC4", -1, L"中文\0"s},
        {936, "a\xD6", 2, L"a\uFFFD"},
        {1252, "\x80\xE9", -1, L"€é\0"s},
        {437, "\x82\xB0", -1, L"é░\0"s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Widen(c.page, c.bytes, c.length), c.expected) << c.page << " " << c.bytes;
}

TEST(CodePage, WideCharToMultiByteReplacesWhatThePageLacks)
{
    struct Case {
        UINT page;
        std::wstring wide;
        int length;
        std::string expected;
        BOOL usedDefault;
    };
    const std::vector<Case> cases = {
        {936, L"中文", -1, "\xD6\xD0\xCE\xC4\0"s, FALSE},
        {1252, L"€é", -1, "\x80\xE9\0"s, FALSE},
        {437, L"中é", -1, "?\x82\0"s, TRUE},
        {1252, L"ab\0cd"s, -1, "ab\0"s, FALSE},
        {1252, L"ab\0cd"s, 5, "ab\0cd"s, FALSE},
        {1252, L"", -1, "\0"s, FALSE},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that a call that never sets the flag shows up as a mismatch.
        BOOL used = -1;
        EXPECT_EQ(Narrow(c.page, c.wide, c.length, &used), c.expected) << c.page;
        EXPECT_EQ(used, c.usedDefault) << c.page;
    }

    // UTF-8 has every character; what is not a character becomes U+FFFD.
    EXPECT_EQ(Narrow(CP_UTF8, L"中\U0001F600", -1), "中\xF0\x9F\x98\x80\0"s);
    // The lone high surrogate 0xD800 becomes the three UTF-8 bytes of U+FFFD.
    EXPECT_EQ(Narrow(CP_UTF8, std::wstring{L'a', wchar_t(0xD800), L'b'}, 3), "a\xEF\xBF\xBD"
                                                                             "b");

    char out[8] = {};
    // With an explicit default character, the character the page lacks becomes #. The result 2
    // counts # and the NUL.
    EXPECT_EQ(WideCharToMultiByte(437, 0, L"中", -1, out, sizeof out, "#", nullptr), 2);
    EXPECT_STREQ(out, "#");
}

TEST(CodePage, BadCallsFailWithZero)
{
    wchar_t wide[8] = {};
    char narrow[8] = {};
    BOOL used = FALSE;
    // Length 0, a length below -1, a null source, a flags value of 8, an unknown page and a buffer
    // too small each fail.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 0, wide, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -2, wide, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, nullptr, -1, wide, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 8, "abc", -1, wide, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(12345, 0, "abc", -1, wide, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, wide, 3), 0) << "no room for the NUL";
    EXPECT_EQ(WideCharToMultiByte(12345, 0, L"abc", -1, narrow, 8, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"abc", -1, narrow, 8, nullptr, &used), 0)
        << "UTF-8 takes no default character";
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"abc", 0, narrow, 8, nullptr, nullptr), 0);
    // 中 needs three UTF-8 bytes plus the NUL, four in all, so a three-byte buffer fails.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"中", -1, narrow, 3, nullptr, nullptr), 0);
}

TEST(CodePage, AnsiAndOemPagesFollowTheProcessSetting)
{
    EXPECT_EQ(GetACP(), CP_UTF8);
    EXPECT_EQ(GetOEMCP(), CP_UTF8);
    EXPECT_EQ(Widen(CP_ACP, "é", -1), L"é\0"s);
    {
        CodePageGuard pages(1252, 437);
        EXPECT_EQ(Widen(CP_ACP, "\xE9", -1), L"é\0"s);
        EXPECT_EQ(Widen(CP_OEMCP, "\x82", -1), L"é\0"s);
        EXPECT_EQ(Narrow(CP_OEMCP, L"é", -1), "\x82\0"s);

        // Rejected settings, an unknown page or the CP_ACP and CP_OEMCP aliases, leave the guard's
        // pages in place.
        EXPECT_FALSE(win::SetCodePages(12345, 437));
        EXPECT_FALSE(win::SetCodePages(CP_ACP, CP_OEMCP));
        EXPECT_EQ(GetACP(), 1252u);
        EXPECT_EQ(GetOEMCP(), 437u);
    }
    // The guard restores UTF-8 when it leaves scope.
    EXPECT_EQ(GetACP(), CP_UTF8);
}
