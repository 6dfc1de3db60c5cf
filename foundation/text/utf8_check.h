#pragma once
// A quick test whether narrow text is UTF-8 rather than a legacy code page.

#include <string>

// True when the bytes form UTF-8 sequences by their lead and continuation
// bits and at least one byte is not ASCII; pure ASCII gives false. Lead bytes
// 0xF8 to 0xFF pass as long forms; overlong forms are not checked.
bool IsTextUtf8(const std::string& text);
