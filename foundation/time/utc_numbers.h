#pragma once
// The current UTC date and time as plain decimal numbers.

#include <cstdint>

// The UTC time as the decimal digits yymmddhhmmss.
std::int64_t GetTimeStampNumber();
// The UTC date as yyyymmdd.
int GetDateNumber();
