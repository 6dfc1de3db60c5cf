/*
 * Converts between bytes and hex text; Hex writes two lower-case digits per byte, so byte 0x3c
 * becomes "3c".
 */
#include "hex_text.h"

namespace win::detail {

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out.empty() ? "-" : out;
}

std::string Unhex(const std::string& text)
{
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    // Reads digit pairs in either case: "3C" gives 3*16+12 = 60. A final unpaired digit is not
    // read, so "-" gives no bytes, and any non-hex digit empties the whole result.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hi = value(text[i]);
        const int lo = value(text[i + 1]);
        if (hi < 0 || lo < 0)
            return {};
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

} // namespace win::detail
