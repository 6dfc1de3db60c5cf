#pragma once
// The header of an ISO base media box (a HEIF file is made of them): its
// type as four characters and its size.

#include <cstddef>
#include <cstdint>

namespace imaging {

constexpr uint32_t FourCc(const char (&name)[5])
{
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 | uint32_t(uint8_t(name[2])) << 8 |
           uint32_t(uint8_t(name[3]));
}

// A box's header: its type, its whole size and the header's own size.
struct BoxHeader {
    uint32_t type = 0;
    uint64_t size = 0;
    size_t headerSize = 8;
};

// Reads the header at the start of `data` (`available` bytes of it at hand,
// `left` from there to the end of the enclosing box or file; a size of 0
// means up to that end). False when it does not fit.
bool ReadBoxHeader(const unsigned char* data, size_t available, uint64_t left, BoxHeader& header);

} // namespace imaging
