#include <gtest/gtest.h>

#include "time/utc_numbers.h"

TEST(TimeNumbers, MatchTheClock)
{
    const std::int64_t stamp = GetTimeStampNumber();
    const int date = GetDateNumber();
    EXPECT_EQ(stamp / 1000000, date % 1000000); // yymmdd of both agree (unless midnight passes)
    EXPECT_GT(date, 20240101);
}
