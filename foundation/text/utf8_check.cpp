/*
 * Tests narrow text for UTF-8 structure. It reads how many continuation bytes each lead byte
 * announces and checks that exactly that many bytes of the form 10xxxxxx follow.
 */
#include "text/utf8_check.h"

namespace {

// Continuation bytes that follow a lead byte; -1 for a byte that leads nothing.
int ContinuationCount(unsigned char lead)
{
    if (lead < 0x80)
        return 0;
    if (lead >= 0xFC && lead <= 0xFD)
        return 5;
    if (lead >= 0xF8)
        return 4;
    if (lead >= 0xF0)
        return 3;
    if (lead >= 0xE0)
        return 2;
    if (lead >= 0xC0)
        return 1;
    return -1;
}

} // namespace

bool IsTextUtf8(const std::string& text)
{
    if (text.empty())
        return false;
    // Continuation bytes still owed by the current sequence; a text that ends while any are owed
    // fails at the final check.
    int expected = 0;
    bool allAscii = true;
    for (char ch : text) {
        auto byte = static_cast<unsigned char>(ch);
        if (byte & 0x80)
            allAscii = false;
        if (expected > 0) {
            if ((byte & 0xC0) != 0x80)
                return false;
            --expected;
            continue;
        }
        expected = ContinuationCount(byte);
        if (expected < 0)
            return false;
    }
    return expected == 0 && !allAscii;
}
