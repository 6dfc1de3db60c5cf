/*
 * Converts between wide strings of whole code points and little-endian UTF-16 bytes, splitting
 * characters above U+FFFF into surrogate pairs and joining them again. Both directions stop at the
 * first zero unit.
 */
#include "win/utf16.h"

#include <cstdint>

namespace win {

std::string ToUtf16Le(const std::wstring& text)
{
    std::string bytes;
    auto put = [&](std::uint32_t unit) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    };
    for (wchar_t c : text) {
        if (c == 0)
            break;
        const auto cp = static_cast<std::uint32_t>(c);
        // Values below 0x10000, lone surrogates included, are written as single units.
        if (cp >= 0x10000) {
            // E.g. U+1F600: 0xF600 >> 10 is 0x3D, giving 0xD83D, and 0xF600 & 0x3FF is 0x200,
            // giving 0xDE00.
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
    }
    return bytes;
}

std::wstring FromUtf16Le(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::wstring text;
    // An odd trailing byte is dropped, and null data gives an empty string.
    for (std::size_t i = 0; bytes != nullptr && i + 1 < size; i += 2) {
        const std::uint32_t unit = bytes[i] | (bytes[i + 1] << 8);
        if (unit == 0)
            break;
        // A high surrogate pairs only when a following unit exists and is a low surrogate;
        // otherwise it falls through to U+FFFD.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < size) {
            const std::uint32_t low = bytes[i + 2] | (bytes[i + 3] << 8);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                text.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
                i += 2;
                continue;
            }
        }
        // Unpaired surrogates of either kind decode to U+FFFD.
        text.push_back(unit >= 0xD800 && unit <= 0xDFFF ? L'\uFFFD' : static_cast<wchar_t>(unit));
    }
    return text;
}

} // namespace win
