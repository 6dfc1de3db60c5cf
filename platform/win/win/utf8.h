#pragma once
// UTF-8 and wide text (wchar_t holds one whole character here): the one
// conversion pair of the program; every other UTF-8 conversion forwards here.
//
// - Every character converts, NUL included: a NUL inside the text stays at
//   its place both ways, and the result is never cut short.
// - Bytes that are not well-formed UTF-8 become U+FFFD, one for each maximal
//   subpart as Unicode recommends: the longest start of a well-formed
//   sequence, or else a single byte. So "\xE4\xB8" (a character cut short)
//   gives one U+FFFD and "\xFF\xFE" two. Overlong forms, encoded surrogates
//   and values above U+10FFFF are not well formed.
// - A wide character that is no Unicode scalar value (a surrogate D800 to
//   DFFF, or a value above 10FFFF) becomes U+FFFD.
// Neither direction fails; well-formed text survives the round trip.
//
// The program's text conversions (foundation's Utf8ToUnicode and the rest,
// WideToUtf8, the toolkit's S_W2U8) read text as the system's calls read a C
// string: up to its first NUL. They use the C-string forms below. The
// string-view forms keep NULs, for bytes that must survive exactly (stored
// registry values, whole files).

#include <string>
#include <string_view>

namespace win {

std::string ToUtf8(std::wstring_view text);
// A C string up to its NUL, as the system's calls take paths; null gives "".
std::string ToUtf8(const wchar_t* text);
std::wstring FromUtf8(std::string_view text);
// The same, up to the C string's NUL; null gives "".
std::wstring FromUtf8(const char* text);

} // namespace win
