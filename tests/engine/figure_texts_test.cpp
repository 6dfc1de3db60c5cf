/*
 * Checks the text forms of sizes and durations. A byte count is scaled by 1024 to the largest unit
 * that keeps it under 1024 and shown with two decimals; seconds are shown as hours, minutes and
 * seconds.
 */
#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "record/figure_texts.h"

using namespace enginetest;

TEST(FormatFileSize, Table)
{
    // The two decimals are cut, not rounded: 1535 / 1024 = 1.499 gives 1.49KB, and 2^64-1 bytes,
    // just under 16EB, gives 15.99EB.
    const std::pair<std::uint64_t, const wchar_t*> cases[] = {
        {0, L"0.00B"},
        {1023, L"1023.00B"},
        {1024, L"1.00KB"},
        {1535, L"1.49KB"},
        {1536, L"1.50KB"},
        {1049600, L"1.00MB"},
        {5000000, L"4.76MB"},
        {1073741823, L"1023.99MB"},
        {1073741824, L"1.00GB"},
        {5000000000ULL, L"4.65GB"},
        {1099511627776ULL, L"1.00TB"},
        {~0ULL, L"15.99EB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(FormatFileSize(bytes), text) << bytes;
}

TEST(FormatSeconds, Table)
{
    EXPECT_EQ(FormatSeconds(0), L"00:00:00");
    EXPECT_EQ(FormatSeconds(59), L"00:00:59");
    EXPECT_EQ(FormatSeconds(3600), L"01:00:00");
    // Hours do not wrap at a day: 90061 = 25*3600 + 61 gives 25:01:01.
    EXPECT_EQ(FormatSeconds(90061), L"25:01:01");
    FakeEngineUi ui;
    ui.m_translate = true;
    // With the fake UI's translation on, a negative count gives the bracketed text.
    EXPECT_EQ(FormatSeconds(-1), L"[未知]");
}
