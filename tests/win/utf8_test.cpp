/*
 * Checks win::FromUtf8 and win::ToUtf8 against a table of cases, each run in the directions its
 * Way allows. Well-formed text must convert exactly, with embedded NULs kept when the length is
 * known. Ill-formed UTF-8 must give one U+FFFD per maximal subpart. Wide values that are no scalar
 * value, surrogates and values above U+10FFFF, must each become an encoded U+FFFD. The pointer
 * forms stop at the first NUL and treat null as empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win/utf8.h"

namespace {

using namespace std::string_literals;

// Which way a case holds: well-formed text converts both ways; ill-formed
// bytes or wide characters that are no scalar value only one way.
enum class Way { Both, FromUtf8, ToUtf8 };

struct Case {
    std::string utf8;
    std::wstring wide;
    Way way;
    const char* what;
};

} // namespace

TEST(Utf8, KeepsNulsAndReplacesWhatIsNotWellFormed)
{
    // The replacement character; each ill-formed piece adds one of it.
    const std::wstring lone = L"\uFFFD";
    // The "s literals keep their NULs, while a plain literal turned into a string would end at the
    // first one.
    const std::vector<Case> cases = {
        {"", L"", Way::Both, "empty"},
        {"a\0b\0"s, L"a\0b\0"s, Way::Both, "NULs stay at their places"},
        {"\x7F\xC2\x80\xDF\xBF", L"\x7F\u0080\u07FF", Way::Both, "one- and two-byte bounds"},
        {"\xE0\xA0\x80\xEF\xBF\xBF", L"\u0800\uFFFF", Way::Both, "three-byte bounds"},
        {"\xED\x9F\xBF\xEE\x80\x80", L"\uD7FF\uE000", Way::Both, "either side of the surrogates"},
        {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", L"\U00010000\U0010FFFF", Way::Both, "four-byte bounds"},
        {"\xEF\xBB\xBF"
         "中文 é \xF0\x9F\x98\x80",
         L"\uFEFF中文 é \U0001F600", Way::Both, "a BOM is a character"},

        // One U+FFFD for each maximal subpart.
        {"a\xF1\x80\x80\xE1\x80\xC2"
         "b\x80"
         "c\x80\xBF"
         "d",
         L"a" + lone + lone + lone + L"b" + lone + L"c" + lone + lone + L"d", Way::FromUtf8,
         "Unicode's example of maximal subparts"},
        {"\xE4\xB8", lone, Way::FromUtf8, "a character cut short at the end"},
        {"\xF0\x9F\x98"
         "x",
         lone + L"x", Way::FromUtf8, "a character cut short by ASCII"},
        {"\xE4\xB8\0"s, lone + L'\0', Way::FromUtf8, "a character cut short by a NUL, which stays"},
        {"\xC0\xAF\xE0\x80\xAF", lone + lone + lone + lone + lone, Way::FromUtf8, "overlong forms"},
        {"\xED\xA0\x80", lone + lone + lone, Way::FromUtf8, "an encoded surrogate"},
        {"\xF4\x90\x80\x80", lone + lone + lone + lone, Way::FromUtf8, "above U+10FFFF"},
        {"\x80\xF5\xFE\xFF", lone + lone + lone + lone, Way::FromUtf8, "bytes that begin no character"},

        // Wide characters that are no Unicode scalar value.
        {"a\xEF\xBF\xBD"
         "b",
         {L'a', wchar_t(0xD800), L'b'},
         Way::ToUtf8,
         "a lone surrogate"},
        {"\xEF\xBF\xBD\xEF\xBF\xBD",
         {wchar_t(0xD83D), wchar_t(0xDE00)},
         Way::ToUtf8,
         "a UTF-16 pair is two surrogates in wide text"},
        {"\xEF\xBF\xBD\xEF\xBF\xBD", {wchar_t(0x110000), wchar_t(-1)}, Way::ToUtf8, "above U+10FFFF"},
    };
    for (const Case& c : cases) {
        // A ToUtf8 case has an ill-formed wide side that decoding its UTF-8 cannot give back, and
        // a FromUtf8 case has ill-formed bytes that encoding cannot give back.
        if (c.way != Way::ToUtf8) {
            EXPECT_EQ(win::FromUtf8(c.utf8), c.wide) << c.what;
        }
        if (c.way != Way::FromUtf8) {
            EXPECT_EQ(win::ToUtf8(c.wide), c.utf8) << c.what;
        }
    }
}

TEST(Utf8, CStringEndsAtItsNulAndNullIsEmpty)
{
    // The pointer form stops at the embedded NUL, so the x after it is dropped.
    EXPECT_EQ(win::ToUtf8(L"中\0x"), "中");
    EXPECT_EQ(win::FromUtf8("\xE4\xB8\xAD\0x"), L"中");
    EXPECT_EQ(win::ToUtf8(static_cast<const wchar_t*>(nullptr)), "");
    EXPECT_EQ(win::FromUtf8(static_cast<const char*>(nullptr)), L"");
}
