#include "gif_blocks.h"

#include <algorithm>
#include <cstring>

#include "byte_order.h"

namespace imaging {
namespace {

// Past a run of sub-blocks and the empty one that ends it; their bytes
// within the file are added to `payload`. The result may lie past the end.
size_t SkipSubBlocks(const unsigned char* gif, size_t size, size_t at, uint64_t& payload)
{
    while (at < size) {
        const size_t length = gif[at++];
        if (length == 0)
            break;
        payload += std::min(length, size - at);
        at += length;
    }
    return at;
}

// A colour table follows when its flag is set: 2 to 256 entries of three bytes.
size_t ColourTable(unsigned flags) { return flags & 0x80 ? 3 * (size_t(2) << (flags & 7)) : 0; }

} // namespace

bool WalkGifFrames(const unsigned char* gif, size_t size, uint64_t& screenWidth, uint64_t& screenHeight,
                   const FrameVisit& visit)
{
    if (size < 13 || (std::memcmp(gif, "GIF87", 5) != 0 && std::memcmp(gif, "GIF89", 5) != 0))
        return false;
    screenWidth = Le16(gif + 6);
    screenHeight = Le16(gif + 8);
    for (size_t at = 13 + ColourTable(gif[10]); at < size;) {
        int block = gif[at++];
        if (block == ';')
            break;
        if (block == '!') {
            if (at == size)
                break;
            block = gif[at++];
            uint64_t ignored = 0;
            at = SkipSubBlocks(gif, size, at, ignored);
        }
        if (block != ',')
            continue;
        if (at >= size || size - at < 9) // MagickCore reads a frame of no size and stops
            break;
        CodedFrame frame;
        frame.width = Le16(gif + at + 4);
        frame.height = Le16(gif + at + 6);
        at += 9 + ColourTable(gif[at + 8]) + 1; // and the LZW code size
        at = SkipSubBlocks(gif, size, at, frame.coded);
        visit(frame);
    }
    return true;
}

} // namespace imaging
