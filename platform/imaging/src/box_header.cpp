/*
 * Parses an ISO box header, checking both the bytes at hand and the room left in the enclosing box
 * or file.
 */
#include "box_header.h"

#include "byte_order.h"

namespace imaging {

bool ReadBoxHeader(const unsigned char* data, size_t available, uint64_t left, BoxHeader& header)
{
    if (available < 8 || left < 8)
        return false;
    const auto be = [data](size_t at, int bytes) { return ReadBigEndian(data + at, bytes); };
    header.type = uint32_t(be(4, 4));
    header.size = be(0, 4);
    header.headerSize = 8;
    // A 32-bit size of 1 means a 64-bit size follows the type, making the header 16 bytes.
    if (header.size == 1) {
        if (available < 16 || left < 16)
            return false;
        header.size = be(8, 8);
        header.headerSize = 16;
    } else if (header.size == 0) {
        header.size = left;
    }
    // Refuses a size smaller than its own header or reaching past `left`.
    return header.size >= header.headerSize && header.size <= left;
}

} // namespace imaging
