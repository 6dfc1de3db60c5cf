#pragma once
// Byte counts and seconds as the program writes them for the user.

#include <cstdint>
#include <string>

// "%lld.%02d%s": the value after repeated division by 1024, the hundredths of
// the last remainder, and the unit (B, KB, MB, GB, then TB, PB, EB).
std::wstring FormatFileSize(std::uint64_t bytes);
// "hh:mm:ss" (hours not reduced), or the translation of "未知" when negative.
std::wstring FormatSeconds(int seconds);
