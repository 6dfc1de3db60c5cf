#pragma once
// printf-style formatting into wide text, with the meanings the program's
// formats were written for:
// - %s and %c take wide arguments, %S and %C narrow ones (read as UTF-8);
//   h, l and w choose narrow or wide explicitly (%hs, %ls, %ws);
// - %I64d, %I64u, %I64x... take 64-bit integers, %I32d 32-bit ones and
//   %Id, %Iu pointer-sized ones; %ld, %lu take 32-bit integers (long is 32
//   bits there), %lf and %Lf a double;
// - %p writes an address as all its hexadecimal digits, upper case and
//   without a prefix ("%p" of 0x7f00 gives "0000000000007F00"), so that
//   "0x%p" reads as one hexadecimal number;
// - positional arguments (%1$s, %2$d) are allowed, all or none in a format;
// - numbers are formatted in the C locale, whatever the global locale.
// %n is refused, as are conversions the format does not know.

#include <cstdint>
#include <string>

// The formatted text, ending at its first NUL; empty when the format is
// refused or an argument cannot be formatted.
std::wstring FormatWString(const wchar_t* format, ...);

// The integer in decimal ("%d").
std::wstring FormatWString(int value);
// `format` (often a translated text) with one integer: it must hold exactly
// one "%d" (flags, width and precision allowed) and nothing else but "%%",
// else the result is empty, so a translation with another conversion can
// never read an argument that is not there.
std::wstring FormatWStringInt(const wchar_t* format, int value);

// "ErrorCode:<code>".
std::wstring ErrorCodeText(std::uint32_t code);
