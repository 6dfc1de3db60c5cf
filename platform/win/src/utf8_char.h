#pragma once
// One character at a time of the UTF-8 conversion in win/utf8.h, for the
// code-page converters that work character by character.

#include <cstddef>
#include <string>

namespace win::detail {

// Stores the character at the front of [text, text + left) (left > 0) in
// `out`, or U+FFFD for an ill-formed maximal subpart, and returns the bytes
// it took.
std::size_t DecodeUtf8Char(const char* text, std::size_t left, wchar_t& out);

// Appends the character's bytes; false, appending nothing, when it is no
// Unicode scalar value.
bool EncodeUtf8Char(wchar_t c, std::string& out);

} // namespace win::detail
