#pragma once
// Time stamps, duration texts, conversions between calendar fields and time
// values, and random numbers and texts from the system's strong generator.

#include <cstdint>
#include <ctime>
#include <string>

// From 0 to n - 1 (0 when n is 0). `reseed` has no effect.
std::uint32_t RandomNumber(std::uint32_t n, std::uint8_t reseed = 0);
// Letters A-Z, a-z and digits.
std::wstring RandomTextW(std::uint32_t length);
std::string RandomText(std::uint32_t length);

// Now as "%Y%m%d#%H-%M-%S" in local time; "Error,GetDateTime" on failure.
std::wstring GetDateTime();
// Now in local time through a printf format that takes seven integers:
// year, month, day, hour, minute, second, millisecond.
std::wstring FormatLocalTime(const wchar_t* format);
// Seconds since 1970 of a local standard time; month 0 counts as January.
// -1 when the fields cannot be converted.
std::int64_t MakeTime(std::uint32_t year, std::uint32_t month, std::uint32_t day, std::uint32_t hour,
                      std::uint32_t minute, std::uint32_t second);
// "%Y-%m-%d#%H-%M-%S".
std::wstring FormatTimeStruct(const std::tm& fields);
// FormatTimeStruct of the local time; empty when it cannot be converted.
std::wstring FormatTime(std::int64_t time);
bool ToLocalTime(std::int64_t time, std::tm& fields);

// "hh-mm-ss.mmm"; hours are not reduced to a day.
std::wstring DurationText(std::uint32_t milliseconds);
std::string DurationTextA(std::uint32_t milliseconds);
// DurationText of the distance between a and b.
std::wstring ElapsedText(std::uint32_t a, std::uint32_t b);
std::string ElapsedTextA(std::uint32_t a, std::uint32_t b);

// Stores the current time when it converts to local time. On failure, with
// showError 1, reports the error code as ShowLocalTimeError does.
bool GetLocalTimeValue(std::int64_t& time, std::uint8_t showError);
// Reports "ErrorCode:<code>" under the caption "GetLocalTimeValue".
void ShowLocalTimeError(std::uint32_t code);
