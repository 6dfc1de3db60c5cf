#pragma once
// Where a HEIF file keeps the HEVC data of its primary picture, read from
// its own boxes: the coded picture or a grid's tiles, their decoder
// configuration and their place in the file. Only pictures whose samples
// can go into a JPEG as they are decoded are described: 4:2:0 at 8 to 10
// bits, turned at most, with the BT.601 matrix (or none named) that a JPEG
// holds, as the item's 'nclx' says or, without one, the HEVC stream.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "error.h"

namespace imaging {

struct MetaBoxes; // heif_meta.h

struct HevcExtent {
    uint64_t offset = 0; // in the file
    uint64_t length = 0;
};

struct HevcTile {
    std::vector<HevcExtent> extents; // its NAL units, each after a 4-byte size
    size_t config = 0;               // in HevcLayout::configs
    uint32_t width = 0, height = 0;  // as its 'ispe' says
};

struct HevcLayout {
    uint64_t item = 0;              // the primary item's id
    uint32_t width = 0, height = 0; // the stored picture, before its turn
    uint32_t columns = 1, rows = 1;
    uint32_t tileWidth = 0, tileHeight = 0;
    int quarterTurns = 0; // anticlockwise, as 'irot' says
    int bits = 8;
    bool fullRange = true;       // else the samples are expanded from limited range
    std::vector<HevcTile> tiles; // row by row
    // Each distinct decoder configuration: its parameter sets, each after a
    // 4-byte big-endian size, as the decoder takes them.
    std::vector<std::vector<uint8_t>> configs;

    // The tile's parameter sets and coded data together; UINT64_MAX when
    // the sum overflows.
    uint64_t CodedBytes(const HevcTile& tile) const;
};

// Reads the layout from the 'meta' box in `data` (the file's first bytes).
// Fails, saying why, for every picture described otherwise (another codec,
// chroma or depth; a mirror, crop, overlay or identity, which libheif's road
// makes; colours a JPEG does not hold; data elsewhere than in this file) and
// for damaged boxes.
Error ReadHevcLayout(const unsigned char* data, size_t size, HevcLayout& layout);
// The same from the 'meta' box read from `data` already (null when it
// could not be read).
Error ReadHevcLayout(const MetaBoxes* meta, const unsigned char* data, size_t size, HevcLayout& layout);

// A side rounded up to whole coding blocks of 64, the most an encoder codes
// for a picture of that side.
inline uint64_t InCodingBlocks(uint64_t side) { return (side + 63) / 64 * 64; }

// A grid's tile takes more than this in its file: its coded data, its entry
// among the items, their places and their properties.
constexpr uint64_t kMinTileBytes = 32;

// The error of a picture whose boxes or coded data contradict themselves.
Error Damaged(const std::string& why);

// Checks a layout against itself and the file it was read from, before
// anything is allocated for it: the picture's limits, as many tiles as the
// grid has cells and no more than the file has room for, tiles of one size
// that cover the picture and are not larger than it, and every extent
// inside the file with no sum of lengths that overflows. Says why not.
Error CheckHevcLayout(const HevcLayout& layout, uint64_t fileSize);
// True when the primary picture is a grid whose 'nclx' (`fullRange`,
// `matrix`) reads its tiles' samples otherwise than a tile's own stream
// says, or a tile's stream cannot be read for it.
bool GridColoursDiffer(const unsigned char* data, size_t size, bool fullRange, uint64_t matrix);
// The same from the 'meta' box read already (null when it could not be read).
bool GridColoursDiffer(const MetaBoxes* meta, bool fullRange, uint64_t matrix);

} // namespace imaging
