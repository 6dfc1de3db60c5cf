/*
 * Checks duration texts, calendar conversions, current time formatting, the debug report of a
 * local time error, and random numbers and text. FixedZone sets TZ for its lifetime and then
 * restores the old value or removes it. It calls tzset each time so the C library rereads the
 * zone, which makes the calendar numbers independent of the machine's zone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "time/time_random.h"
#include "win/debug_output.h"

namespace {

// Runs a test in a fixed time zone (UTC+8, no daylight saving).
class FixedZone {
public:
    FixedZone()
    {
        // setenv may invalidate the pointer getenv returned, so the old value is copied into m_old
        // first.
        const char* old = std::getenv("TZ");
        m_hadOld = old != nullptr;
        if (old)
            m_old = old;
        ::setenv("TZ", "CST-8", 1);
        ::tzset();
    }
    ~FixedZone()
    {
        if (m_hadOld)
            ::setenv("TZ", m_old.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Separates an unset TZ from an empty one, so the destructor can remove the variable instead
    // of leaving it empty.
    bool m_hadOld = false;
    std::string m_old;
};

} // namespace

TEST(TimeRandom, DurationTexts)
{
    struct Case {
        std::uint32_t milliseconds;
        std::wstring text;
    };
    // Hours never wrap at a day: 3723004 ms is 1 h 2 min 3 s 4 ms, and the largest 32-bit value
    // reaches 1193 hours, 2 minutes, 47.295 seconds.
    const std::vector<Case> cases = {
        {3723004, L"01-02-03.004"},
        {0, L"00-00-00.000"},
        {4294967295u, L"1193-02-47.295"},
        {86400000, L"24-00-00.000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DurationText(c.milliseconds), c.text);
        // The narrow form must match the wide text character for character.
        EXPECT_EQ(DurationTextA(c.milliseconds), std::string(c.text.begin(), c.text.end()));
    }
    // The difference is taken without sign, so 5 and 2 give 3 ms in either order.
    EXPECT_EQ(ElapsedText(5, 2), ElapsedText(2, 5));
    EXPECT_EQ(ElapsedText(5, 2), L"00-00-00.003");
    EXPECT_EQ(ElapsedTextA(0, 4294967295u), "1193-02-47.295");
}

TEST(TimeRandom, CalendarConversions)
{
    FixedZone zone;
    EXPECT_EQ(MakeTime(2024, 3, 1, 8, 30, 15), 1709253015); // 2024-03-01 00:30:15 UTC
    // Month 0 is treated as January, the same as month 1.
    EXPECT_EQ(MakeTime(2024, 0, 10, 0, 0, 0), MakeTime(2024, 1, 10, 0, 0, 0));
    EXPECT_EQ(FormatTime(1709253015), L"2024-03-01#08-30-15");

    std::tm fields{};
    ASSERT_TRUE(ToLocalTime(0, fields));
    EXPECT_EQ(fields.tm_hour, 8);
    EXPECT_EQ(FormatTimeStruct(fields), L"1970-01-01#08-00-00");

    // INT64_MAX seconds has no calendar date, so ToLocalTime fails and FormatTime gives empty
    // text.
    EXPECT_FALSE(ToLocalTime(INT64_MAX, fields));
    EXPECT_EQ(FormatTime(INT64_MAX), L"");
}

TEST(TimeRandom, CurrentTimeTexts)
{
    FixedZone zone;
    EXPECT_TRUE(std::regex_match(GetDateTime(), std::wregex(LR"(\d{8}#\d\d-\d\d-\d\d)")));
    const std::wstring stamp = FormatLocalTime(L"%.4d%.2d%.2d#%.2d-%.2d-%.2d.%.3d");
    // Eight date digits, #, three two-digit fields with two dashes, a dot and three millisecond
    // digits make 21 characters.
    EXPECT_EQ(stamp.size(), 21u);
    EXPECT_TRUE(std::regex_match(stamp, std::wregex(LR"(\d{8}#\d\d-\d\d-\d\d\.\d{3})"))) << stamp;

    std::int64_t now = -5;
    EXPECT_TRUE(GetLocalTimeValue(now, 1));
    // Two seconds of slack cover the gap between the two clock reads.
    EXPECT_LE(std::abs(now - static_cast<std::int64_t>(std::time(nullptr))), 2);
}

TEST(TimeRandom, ErrorReportGoesToDebugOutput)
{
    win::StartDebugCapture();
    ShowLocalTimeError(75);
    EXPECT_EQ(win::StopDebugCapture(), L"GetLocalTimeValue: ErrorCode:75\n");
}

TEST(TimeRandom, RandomNumbersAndTexts)
{
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 200; ++i) {
        const std::uint32_t value = RandomNumber(10, 1);
        EXPECT_LT(value, 10u);
        seen.insert(value);
    }
    // 200 draws below 10 should give more than five different values; a generator stuck on a few
    // values would fail here.
    EXPECT_GT(seen.size(), 5u);
    EXPECT_EQ(RandomNumber(1), 0u);
    EXPECT_EQ(RandomNumber(0), 0u); // no division by zero

    const std::wstring text = RandomTextW(64);
    EXPECT_TRUE(std::regex_match(text, std::wregex(L"[A-Za-z0-9]{64}"))) << text;
    EXPECT_NE(RandomTextW(16), RandomTextW(16));
    EXPECT_EQ(RandomTextW(0), L"");
    EXPECT_TRUE(std::regex_match(RandomText(8), std::regex("[A-Za-z0-9]{8}")));
}
