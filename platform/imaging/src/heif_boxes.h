#pragma once
// A look at a HEIF file's own boxes for what libheif does not tell: how the
// primary picture is turned, so that the turn can be made while the picture
// is written instead of by libheif's turned copy of it, and what kind of
// item it is. What it is made of is heif_decode_graph.h's.

#include <cstddef>
#include <cstdint>

#include "box_header.h"

namespace imaging {

struct MetaBoxes; // heif_meta.h

struct PrimaryItem {
    int quarterTurns = 0;         // its 'irot': anticlockwise quarter turns, 0..3
    bool otherTransforms = false; // a mirror or crop ('imir', 'clap') on it, or any transform on another item
    uint32_t type = 0;            // its item type ('hvc1', 'grid', ...; 0 when not found)
};

// Reads the 'meta' box in `data` (the file's first bytes). False, with
// `item` left as it is, when the boxes are damaged, name no primary item or
// do not lie within `data`.
bool ReadPrimaryItem(const unsigned char* data, size_t size, PrimaryItem& item);
// The same from the 'meta' box read already.
bool ReadPrimaryItem(const MetaBoxes& meta, PrimaryItem& item);

} // namespace imaging
