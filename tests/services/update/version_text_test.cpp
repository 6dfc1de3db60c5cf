// Version texts compared as numbers, and the "ForceUpdate" value read as
// the C runtime reads an integer.

#include <gtest/gtest.h>

#include <climits>

#include "update/version_text.h"

TEST(VersionText, NewerOnlyWhenTheNumberIsGreater)
{
    struct Case {
        const wchar_t* latest;
        const wchar_t* current;
        bool newer;
    };
    const Case cases[] = {
        {L"365", L"365", false},
        {L"366", L"365", true},
        {L"1000", L"365", true}, // a text comparison says no
        {L"4", L"365", false},   // a text comparison says yes
        {L"36", L"365", false},
        {L"3650", L"365", true},
        {L"0365", L"365", false}, // leading zeros do not count
        {L"365", L"0365", false},
        {L"99999999999999999999999", L"99999999999999999999998", true}, // beyond 64 bits
        {L"2.10", L"2.9", true},
        {L"2.9", L"2.10", false},
        {L"2.0", L"2", false}, // a missing part is 0
        {L"2.0.1", L"2", true},
        {L"3", L"2.99", true},
        // No version: never newer, and nothing is newer than it.
        {L"", L"365", false},
        {L"366", L"", false},
        {L"366a", L"365", false},
        {L"366", L"v365", false},
        {L" 366", L"365", false},
        {L"3..6", L"1", false},
        {L"3.", L"1", false},
        {L".3", L"1", false},
        {L"-1", L"-2", false},
        {L"３６６", L"365", false}, // full-width digits are no digits here
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNewerVersion(c.latest, c.current), c.newer)
            << "latest \"" << testing::PrintToString(std::wstring(c.latest)) << "\" current "
            << testing::PrintToString(std::wstring(c.current));
    }
}

TEST(VersionText, LeadingIntReadsLikeWtoi)
{
    struct Case {
        const wchar_t* text;
        int value;
    };
    const Case cases[] = {
        {L"0", 0},
        {L"", 0},
        {L"abc", 0},
        {L"-1", -1},
        {L"1", 1},
        {L"7", 7},
        {L" 2", 2},
        {L"3x", 3},
        {L"\t\n 12", 12},
        {L"+4", 4},
        {L"- 4", 0},
        {L"0x10", 0},
        {L"007", 7},
        {L"x3", 0},
        {L"99999999999", INT_MAX},
        {L"-99999999999", INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeadingInt(c.text), c.value) << testing::PrintToString(std::wstring(c.text));
}
