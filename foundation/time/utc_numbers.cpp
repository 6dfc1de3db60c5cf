/*
 * Packs the current UTC calendar fields, read once through gmtime_r, into decimal integers by
 * multiplying by 100 (by 10000 for the four-digit year) before adding each next field.
 */
#include "time/utc_numbers.h"

#include <ctime>

namespace {

std::tm UtcNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return utc;
}

} // namespace

std::int64_t GetTimeStampNumber()
{
    const std::tm t = UtcNow();
    const std::int64_t year = (t.tm_year + 1900) % 100;
    return ((((year * 100 + t.tm_mon + 1) * 100 + t.tm_mday) * 100 + t.tm_hour) * 100 + t.tm_min) * 100 + t.tm_sec;
}

int GetDateNumber()
{
    const std::tm t = UtcNow();
    return (t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
}
