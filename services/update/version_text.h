#pragma once
// Reading the account module's update texts: version numbers and the
// "ForceUpdate" switch.

#include <string>

// True when `latest` names a newer version than `current`. Versions are
// numbers, optionally in dotted parts ("365", "2.10.1"), compared part by
// part as numbers of any length (leading zeros do not count, a missing part
// is 0): "1000" is newer than "365", "4" is not, "2.10" is newer than "2.9".
// A text that is no version (empty, a letter, a blank, a doubled dot) is
// never newer and nothing is newer than it: an unreadable answer never
// starts an update.
bool IsNewerVersion(const std::wstring& latest, const std::wstring& current);

// The integer at the start of the text as the C runtime's _wtoi reads it:
// leading white space, an optional sign, decimal digits up to the first
// other character; 0 without digits, clamped to the int range.
int LeadingInt(const std::wstring& text);
