#pragma once
// Small helpers of the application layer: size and time texts, a size fit,
// text conversions, and opening a folder in the file manager.

#include <cstdint>
#include <string>

#include "win/types.h"

// "%lld.%02d%s": the value after repeated division by 1024, the hundredths of
// the last remainder, and the unit (B, KB, MB, GB, then TB, PB, EB).
std::wstring FormatFileSize(std::uint64_t bytes);
// "hh:mm:ss" (hours not reduced), or the translation of "未知" when negative.
std::wstring FormatSeconds(int seconds);
// The UTC time as the decimal digits yymmddhhmmss.
std::int64_t GetTimeStampNumber();
// The UTC date as yyyymmdd.
int GetDateNumber();
// Shrinks a size to fit 395 x 295 keeping its ratio; never enlarges. A size
// with a side of 0 or less is left as it is.
void FitSizeToBox(double& width, double& height);

// The program's UTF-8 conversion (win/utf8.h, text up to its first NUL) under the names the
// application uses; TextToOemText gives the OEM code page.
std::wstring Utf8ToText(const std::string& text);
std::string TextToUtf8(const std::wstring& text);
std::string TextToUtf8String(const std::wstring& text);
std::string TextToOemText(const std::wstring& text);

// Opens the folder in the file manager, or tells the user that it does not exist.
void OpenFolderInShell(HWND owner, const std::wstring& folder);
