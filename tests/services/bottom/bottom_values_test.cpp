// The bottom bar's values without a window: the copy-data payload's layout,
// formatting with one integer, the version comparison behind the update
// button and the script literal the ad status travels in.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "bottom/js_string_literal.h"
#include "shell/part_copy_data.h"
#include "text/format.h"
#include "update/version_text.h"

// A default payload is compared byte by byte through memcpy: four 0xFF bytes for type -1, then
// zero everywhere, padding included.
TEST(PartCopyData, AFreshPayloadIsTypeMinusOneAndZeroElsewhere)
{
    CPartCopyData payload;
    unsigned char bytes[sizeof(CPartCopyData)];
    std::memcpy(bytes, &payload, sizeof bytes);
    // The size is asserted first, because the loop below walks every byte.
    ASSERT_EQ(sizeof bytes, 536u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(bytes[3], 0xFF);
    for (std::size_t i = 4; i < sizeof bytes; ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
    // The 4-byte type ends where text starts; text spans bytes 4 to 524, four bytes sit between it
    // and the script pointer at 528, and 528 plus an 8-byte pointer gives the total of 536.
    EXPECT_EQ(offsetof(CPartCopyData, text), 4u);
    EXPECT_EQ(sizeof(payload.text), 520u);
    EXPECT_EQ(offsetof(CPartCopyData, script), 528u);
    EXPECT_EQ(COPYDATA_RUN_JS, 20000);
    EXPECT_EQ(COPYDATA_AD_STATUS, 20002);
}

TEST(FormatWStringInt, TheFormatMustHoldExactlyOneIntegerConversion)
{
    struct Case {
        const wchar_t* format;
        int value;
        const wchar_t* expected;
    };
    // A result comes only from one d conversion, with flags, width and precision allowed ("%05d"
    // on 42 gives "00042", "%%" stays a literal %); every other format yields empty text.
    const Case cases[] = {
        {L"Error:无法启动更新器,%d", 2, L"Error:无法启动更新器,2"},
        {L"Error : Unable to start the updater : %d", -5, L"Error : Unable to start the updater : -5"},
        {L"%05d%%", 42, L"00042%"},
        {L"[%-4d|%+.3d]", 7, L""}, // two conversions
        {L"100%% done", 1, L""},   // none
        {L"updater %s", 3, L""},   // a text conversion would read a text that is not there
        {L"%ld", 3, L""},
        {L"%x", 3, L""},
        {L"%1$d", 3, L""},
        {L"%*d", 3, L""},
        {L"%n%d", 3, L""},
        {L"ends with %", 3, L""},
        {nullptr, 3, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatWStringInt(c.format, c.value), c.expected) << (c.format != nullptr ? c.format : L"(null)");
    // FormatWString writes a plain int; the minimum is written as -2147483647 - 1 because the
    // literal 2147483648 does not fit an int.
    EXPECT_EQ(FormatWString(0), L"0");
    EXPECT_EQ(FormatWString(-2147483647 - 1), L"-2147483648");
    EXPECT_EQ(FormatWString(1234), L"1234");
}

TEST(UpdateButton, ShownOnlyForANumericallyNewerVersion)
{
    struct Case {
        const wchar_t* latest;
        bool shown;
    };
    // Versions are numbers written without dots: "4" and "37" are older than
    // 365, "1000" newer, whatever their texts compare as.
    const Case cases[] = {
        {L"366", true},   {L"1000", true},   {L"0366", true}, {L"99999999999999999999", true},
        {L"365", false},  {L"4", false},     {L"37", false},  {L"0365", false},
        {L"", false},     {L"3.6.6", false}, {L"abc", false}, {L" 366", false},
        {L"-366", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNewerVersion(c.latest, L"365"), c.shown) << c.latest;
}

TEST(JsStringLiteral, NoTextCanEndTheLiteral)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* literal;
    };
    // Each case wraps the text in single quotes and escapes the backslash, the single and double
    // quote, line breaks, U+2028 and U+2029, tab and '<', so no text can close the literal or an
    // enclosing script element.
    const Case cases[] = {
        {L"", L"''"},
        {L"ready", L"'ready'"},
        {L"广告", L"'广告'"},
        {L"');alert(1);('", L"'\\');alert(1);(\\''"},
        {L"a\\", L"'a\\\\'"},
        {L"\\'", L"'\\\\\\''"},
        {L"line\nbreak\r", L"'line\\nbreak\\r'"},
        {L"\x2028\x2029\t\"", L"'\\u2028\\u2029\\u0009\\\"'"},
        {L"</script>", L"'\\u003C/script>'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsStringLiteral(c.text), c.literal) << c.text;
}
