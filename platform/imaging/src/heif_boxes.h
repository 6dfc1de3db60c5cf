#pragma once
// A look at a HEIF file's own boxes for what libheif does not tell: whether
// the primary picture is a grid of separately coded tiles, and how it turns.

#include <cstddef>

namespace imaging {

// What the 'meta' box says of the primary item.
struct PrimaryItem {
    bool grid = false;            // of type 'grid'
    int quarterTurns = 0;         // its 'irot': anticlockwise quarter turns, 0..3
    bool otherTransforms = false; // a mirror or a crop ('imir', 'clap') as well
};

// Reads the 'meta' box in `data` (the file's first bytes). False, with
// `item` left as it is, when the boxes are damaged, name no primary item or
// do not lie within `data`.
bool ReadPrimaryItem(const unsigned char* data, size_t size, PrimaryItem& item);

} // namespace imaging
