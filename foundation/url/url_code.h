#pragma once
// Percent-encoding and decoding of narrow URL texts, one well-formed UTF-8
// shape for URLs of any origin, and query strings.

#include <cstdint>
#include <map>
#include <string>

// Keys in ascending byte order, each once.
using UrlParams = std::map<std::string, std::string>;

// Blanks become %20 and plus signs %2B; letters, digits and "*-._" stay.
// With keepUrl 1, "&/:=?" stay too, as do escapes already in the text
// (a percent sign followed by two hexadecimal digits). Every other byte
// becomes an escape with upper-case digits.
std::string UrlEncode(std::string text, std::uint8_t keepUrl);

// Plus signs become blanks and escapes are decoded, except the escapes of
// bytes that carry meaning in a URL (letters, digits and "_!$&'()*,-./:;=?@"),
// which stay as they are. The escape of a percent sign stays too, so that a
// decoded text is never decoded a second time; the escape of a plus sign
// gives a plus sign. A decoded text holds no NUL, which would cut it short
// wherever it is read as a C string: "%00" stays, and a raw NUL becomes "%00".
std::string UrlDecode(const std::string& text);

// UrlDecode, then as UTF-8: text that is not UTF-8 is read as ANSI.
std::string UrlDecodeToUtf8(const std::string& text);
// UrlEncode with keepUrl 1 of UrlDecodeToUtf8. Never shorter than the
// address it was given: an escaped or raw NUL comes out as "%00".
std::string UrlNormalize(const std::string& text);

// The address up to its query ('?') or fragment ('#').
std::string UrlWithoutQuery(const std::string& url);

// key=value pairs joined by "&" in key order. With encode 1 keys and values
// are encoded as UrlEncode with keepUrl 0 does; with encode 0 they are
// written as they are, except "&", "=" and "#", which are escaped so that a
// value can never add or change a field.
std::string BuildQueryString(const UrlParams& params, std::uint8_t encode);
// base + "?" + BuildQueryString; the "?" stands even without parameters.
std::string BuildUrl(const std::string& base, const UrlParams& params, std::uint8_t encode);
