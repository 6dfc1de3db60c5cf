#include <gtest/gtest.h>

#include <locale.h>

#include <climits>
#include <cstdint>
#include <string>

#include "must_run.h"
#include "text/format.h"

TEST(FormatWString, StringsAndCharactersFollowTheWideConvention)
{
    EXPECT_EQ(FormatWString(L"%s-%d", L"中", 5), L"中-5");
    // %S and %hs take narrow text, %ls and %ws wide, and a bare %s wide, as in wide printf on
    // Windows.
    EXPECT_EQ(FormatWString(L"%S|%hs|%ls|%ws", "é", "a", L"b", L"c"), L"é|a|b|c");
    EXPECT_EQ(FormatWString(L"%c%C%lc", L'中', 'x', L'é'), L"中xé");
    // %.2s cuts after two characters, not bytes, so two whole CJK characters remain.
    EXPECT_EQ(FormatWString(L"[%5s|%-3s|%.2s]", L"ab", L"c", L"中文字"), L"[   ab|c  |中文]");
    EXPECT_EQ(FormatWString(L"100%% done"), L"100% done");
}

TEST(FormatWString, IntegerSizes)
{
    const std::int64_t big = INT64_MIN;
    const std::uint64_t huge = UINT64_MAX;
    const std::uint32_t code = 4294967295u;
    EXPECT_EQ(FormatWString(L"%I64d %I64i %I64u %I64X", big, big, huge, huge),
              L"-9223372036854775808 -9223372036854775808 18446744073709551615 FFFFFFFFFFFFFFFF");
    // code is the largest 32-bit value, so %lu and %I32u must print it unsigned; ErrorCodeText
    // does the same after its prefix.
    EXPECT_EQ(FormatWString(L"%lu %ld %I32u %Iu", code, -1, code, std::size_t{7}), L"4294967295 -1 4294967295 7");
    EXPECT_EQ(FormatWString(L"%.4d%.2d-%03x", 2024, 5, 255), L"202405-0ff");
    EXPECT_EQ(ErrorCodeText(4294967295u), L"ErrorCode:4294967295");
}

TEST(FormatWString, PositionalArguments)
{
    EXPECT_EQ(FormatWString(L"%2$s %1$d %2$s", 7, L"x"), L"x 7 x");
    // The width 4 comes from argument 2 and applies to argument 1, giving three blanks then 5.
    EXPECT_EQ(FormatWString(L"%1$*2$d|", 5, 4), L"   5|");
}

TEST(FormatWString, LongResults)
{
    // Ten thousand wide characters push the result past any small first buffer.
    std::wstring text(10000, L'中');
    EXPECT_EQ(FormatWString(L"<%s>", text.c_str()), L"<" + text + L">");
}

TEST(FormatWString, RefusedFormatsGiveEmptyText)
{
    // count stays 0 only if %n is refused; accepting it would write through the pointer argument.
    int count = 0;
    // Unknown or unsafe conversions, and positions mixed with arguments in
    // turn or leaving a gap.
    for (const wchar_t* format :
         {L"%n", L"abc %", L"%y", L"%hf", L"%Ld", L"%I64s", L"%Z", L"%1$s %d", L"%d %1$d", L"%2$d", L"%0$d", L"%1$*d"})
        EXPECT_EQ(FormatWString(format, &count), L"") << format;
    // A null format yields empty text rather than failing.
    EXPECT_EQ(FormatWString(nullptr), L"");
    EXPECT_EQ(count, 0);
}

TEST(FormatWString, NumbersIgnoreTheGlobalLocale)
{
    const char* previous = setlocale(LC_ALL, nullptr);
    // The string setlocale returns may be overwritten by its next call, so it is copied before the
    // locale changes.
    std::string saved = previous != nullptr ? previous : "C";
    if (setlocale(LC_ALL, "de_DE.UTF-8") == nullptr && setlocale(LC_ALL, "fr_FR.UTF-8") == nullptr)
        SKIP_OR_FAIL_IN_CI("no locale with a decimal comma is installed (scripts/setup-deps makes de_DE.UTF-8)");
    std::wstring text = FormatWString(L"%.2f %lf", 1.5, 2.25);
    // The locale goes back right after formatting, so later tests never run under a decimal comma.
    setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(text, L"1.50 2.250000");
}

TEST(FormatWString, AddressesAreAllTheirDigitsWithoutAPrefix)
{
    // %p gives uppercase hex with no 0x, all sixteen digits by default, so null shows sixteen
    // zeros; with a width the zeros go and the value is padded, so 0xab under %-6p is AB and four
    // blanks.
    const struct {
        const wchar_t* format;
        const void* address;
        const wchar_t* expected;
    } cases[] = {
        {L"0x%p", reinterpret_cast<const void*>(0x7ffdeadbeef0), L"0x00007FFDEADBEEF0"},
        {L"0x%p", nullptr, L"0x0000000000000000"},
        {L"[%p]", reinterpret_cast<const void*>(~std::uintptr_t{0}), L"[FFFFFFFFFFFFFFFF]"},
        {L"%-6p|", reinterpret_cast<const void*>(0xab), L"AB    |"},
        {L"%1$p %1$p", reinterpret_cast<const void*>(0x10), L"0000000000000010 0000000000000010"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatWString(c.format, c.address), c.expected) << c.format;
}
