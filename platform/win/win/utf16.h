#pragma once
// UTF-16LE bytes, as Windows stores text in files and in the registry, and
// wide text (one wchar_t per character here).

#include <cstddef>
#include <string>

namespace win {

// The text's UTF-16LE bytes (pairs for characters above U+FFFF), up to its
// first NUL, without a terminator.
std::string ToUtf16Le(const std::wstring& text);
// Wide text from UTF-16LE bytes, up to the first NUL unit; a lone surrogate
// becomes U+FFFD and a last odd byte is ignored.
std::wstring FromUtf16Le(const void* data, std::size_t size);

} // namespace win
