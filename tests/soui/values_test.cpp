/*
 * Table-driven checks of the attribute string parsers: colours, integers and booleans, layout
 * sizes and rectangles, position items and accelerator keys. Every parser here except ParseBool
 * reports whether the text was accepted and writes its result to an out parameter or array.
 */
#include <gtest/gtest.h>

#include "soui/layout.h"
#include "soui/values.h"

using namespace SOUI;

TEST(Values, ColoursKeepRedInTheLowByte)
{
    struct Case {
        const wchar_t* text;
        bool ok;
        COLORREF value;
    };
    // Hex forms read as RGB or RGBA, with alpha in the top byte and red in the bottom. #0f08
    // doubles each digit to r 00, g ff, b 00, a 88, giving 0x8800FF00. Forms without alpha get FF.
    const Case cases[] = {
        {L"#000000FF", true, 0xFF000000},
        {L"#0000FF00", true, 0x00FF0000},
        {L"#ff0000", true, 0xFF0000FF},
        {L"#f00", true, 0xFF0000FF},
        {L"#0f08", true, 0x8800FF00},
        {L"rgb(1,2,3)", true, 0xFF030201},
        {L"RGBA(255, 0, 0, 128)", true, 0x800000FF},
        {L"", false, 0},
        {L"#12345", false, 0},
        {L"#gg0000", false, 0},
        {L"rgb(256,0,0)", false, 0},
        {L"rgb(1,2)", false, 0},
        {L"red", false, 0},
    };
    for (const auto& c : cases) {
        // The sentinel shows that a failed parse leaves the output untouched.
        COLORREF out = 0x12345678;
        EXPECT_EQ(ParseColor(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.ok ? c.value : 0x12345678u) << c.text;
    }
}

TEST(Values, IntegersFollowStrToIntExAndBooleansOnlyZeroOrFalseAreFalse)
{
    struct Case {
        const wchar_t* text;
        bool ok;
        int value;
    };
    // 0xFFFFFFFF wraps to -1, and leading spaces are skipped with parsing stopping at the first
    // non-digit; a bare 0x fails.
    const Case cases[] = {{L"42", true, 42},         {L"-7", true, -7},      {L"0x1F", true, 31},
                          {L"0xFFFFFFFF", true, -1}, {L"  12abc", true, 12}, {L"abc", false, 0},
                          {L"", false, 0},           {L"0x", false, 0},      {L"2022072717", true, 2022072717}};
    for (const auto& c : cases) {
        int out = 0;
        EXPECT_EQ(ParseInt(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, c.value) << c.text;
        }
    }
    // Only 0 and false, in any case and with spaces trimmed, read as false; 2 and yes read as
    // true.
    for (const wchar_t* f : {L"0", L"false", L"FALSE", L" False "})
        EXPECT_FALSE(ParseBool(f)) << f;
    for (const wchar_t* t : {L"1", L"true", L"yes", L"", L"2"})
        EXPECT_TRUE(ParseBool(t)) << t;
}

TEST(Values, LayoutSizesDefaultToDpAndScale)
{
    SLayoutSize s;
    ASSERT_TRUE(SLayoutSize::Parse(L"10", s));
    // A bare number is in dp: 10 at scale 150 is 10 * 150 / 100 = 15, while px keeps 10.
    EXPECT_EQ(s.toPixel(150), 15);
    ASSERT_TRUE(SLayoutSize::Parse(L"10px", s));
    EXPECT_EQ(s.toPixel(150), 10);
    ASSERT_TRUE(SLayoutSize::Parse(L"-1", s));
    EXPECT_TRUE(s.isWrapContent());
    // -1 marks wrap content and stays -1 at any scale.
    EXPECT_EQ(s.toPixel(200), -1);
    ASSERT_TRUE(SLayoutSize::Parse(L"-2", s));
    EXPECT_TRUE(s.isMatchParent());
    EXPECT_FALSE(SLayoutSize::Parse(L"10em", s));
    EXPECT_FALSE(SLayoutSize::Parse(L"", s));

    SLayoutSize four[4];
    ASSERT_TRUE(ParseLayoutRect(L"2,2,2,1", four));
    EXPECT_EQ(four[3].toPixel(100), 1);
    // One value fills all four sides; three values are rejected.
    ASSERT_TRUE(ParseLayoutRect(L"3", four));
    EXPECT_EQ(four[2].toPixel(100), 3);
    EXPECT_FALSE(ParseLayoutRect(L"1,2,3", four));
}

TEST(Values, PositionsAcceptFarEdgeAndSiblingForms)
{
    std::vector<SPosItem> pos;
    // -0 measures from the far edge with offset 0; [ counts from the previous sibling's far edge,
    // { from its near edge, and % takes a percentage.
    ASSERT_TRUE(SLayoutParam::ParsePos(L"0,0,-0,-0", pos));
    EXPECT_EQ(pos[2].ref, SPosItem::Far);
    EXPECT_EQ(pos[2].offset.value, 0.f);
    ASSERT_TRUE(SLayoutParam::ParsePos(L"0,[0", pos));
    EXPECT_EQ(pos[1].ref, SPosItem::PrevFar);
    ASSERT_TRUE(SLayoutParam::ParsePos(L"[-5,{2,%50,-10", pos));
    EXPECT_EQ(pos[0].offset.value, -5.f);
    EXPECT_EQ(pos[1].ref, SPosItem::PrevNear);
    EXPECT_EQ(pos[2].ref, SPosItem::Percent);
    // Rejected: no items, one or three items, non-numbers, a doubled minus and an empty item.
    for (const wchar_t* bad : {L"", L"1", L"1,2,3", L"a,b", L"--1,0", L"1,,2,3"})
        EXPECT_FALSE(SLayoutParam::ParsePos(bad, pos)) << bad;
}

TEST(Values, Accelerators)
{
    struct Case {
        const wchar_t* text;
        bool ok;
        DWORD value;
    };
    // Key names ignore case, and a single letter maps to its upper-case key; modifiers are ORed in
    // as flags, and f4 is VK_F1 + 3. A lone modifier, two plain keys or an unknown f-key fail.
    const Case cases[] = {{L"esc", true, VK_ESCAPE},
                          {L"Enter", true, VK_RETURN},
                          {L"n", true, 'N'},
                          {L"ctrl+shift+s", true, 'S' | ACCEL_CTRL | ACCEL_SHIFT},
                          {L"alt+f4", true, (VK_F1 + 3) | ACCEL_ALT},
                          {L"ctrl", false, 0},
                          {L"a+b", false, 0},
                          {L"f30", false, 0}};
    for (const auto& c : cases) {
        DWORD out = 0;
        EXPECT_EQ(ParseAccelerator(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, c.value) << c.text;
        }
    }
}
