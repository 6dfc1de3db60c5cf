#pragma once
// Code-page conversions and case mapping.
//
// Linux has no system ANSI or OEM code page, so the process keeps its own
// pair; both are UTF-8 (65001) unless changed with win::SetCodePages. UTF-8
// converts with win/utf8.h (U+FFFD for each ill-formed maximal subpart);
// any other numbered page N converts through iconv's "CPN" (936, 1252, 437,
// ...).
// Wide text is wchar_t, one unit per character.

#include "win/types.h"

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_OEMCP = 1;
inline constexpr UINT CP_UTF8 = 65001;

// Converts `mbLen` bytes (-1: up to and including the terminating NUL) into
// `wide`. With wideLen 0 it only returns the length needed. Bytes that do not
// form a character of the page become U+FFFD. Returns the number of wide
// characters written (or needed), 0 on failure: an unknown page, flags other
// than 0, a null or empty input, or an output buffer too small.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR mb, int mbLen, LPWSTR wide, int wideLen);

// Converts `wideLen` characters (-1: up to and including the NUL) into `mb`.
// Characters the page lacks become `defaultChar` (a NUL-terminated narrow text
// in that page, or '?' when null; U+FFFD for UTF-8, which takes no default
// character); *usedDefault tells whether that happened. Returns the number of
// bytes written (or needed with mbLen 0), 0 on failure as above.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLen, LPSTR mb, int mbLen, LPCSTR defaultChar,
                        BOOL* usedDefault);

UINT GetACP();
UINT GetOEMCP();

// Case mapping in place up to the NUL, with Unicode's simple case mapping and
// whatever the locale. The narrow forms read and write the text in the ANSI
// page; a character whose other case is a different number of bytes stays
// as it is, as do bytes that are not a character of the page.
LPWSTR CharLowerW(LPWSTR text);
LPWSTR CharUpperW(LPWSTR text);
LPSTR CharLowerA(LPSTR text);
LPSTR CharUpperA(LPSTR text);

namespace win {

// Sets the process's ANSI and OEM code pages. Returns false, changing
// nothing, when either page cannot be converted here.
bool SetCodePages(UINT acp, UINT oem);

} // namespace win
