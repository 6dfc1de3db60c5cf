#pragma once
// A look at a HEIF file's own boxes for what libheif does not tell: how the
// primary picture is turned, so that the turn can be made while the picture
// is written instead of by libheif's turned copy of it, and what it is made
// of (its tiles and their size), so that a picture its file cannot fill is
// refused before it is decoded.

#include <cstddef>
#include <cstdint>

#include "box_header.h"

namespace imaging {

struct MetaBoxes; // heif_meta.h

struct PrimaryItem {
    int quarterTurns = 0;         // its 'irot': anticlockwise quarter turns, 0..3
    bool otherTransforms = false; // a mirror or crop ('imir', 'clap') on it, or any transform on another item
    uint32_t type = 0;            // its item type ('hvc1', 'grid', ...; 0 when not found)
    uint64_t tiles = 0;           // the pictures it is derived from ('dimg' references; a grid's tiles)
    uint64_t tileWidth = 0;       // the first of them's 'ispe' (0 when it has none)
    uint64_t tileHeight = 0;
    uint64_t canvasWidth = 0; // a grid's canvas as its own data says (0 when unread)
    uint64_t canvasHeight = 0;
    bool gridUnreadable = false; // a grid whose data (its description) lies nowhere in the file
    uint64_t gridDataOffset = 0; // a grid's data in the file past the bytes read: where,
    uint64_t gridDataLength = 0; // and how long (0 otherwise)
};

// Reads the 'meta' box in `data` (the file's first bytes). False, with
// `item` left as it is, when the boxes are damaged, name no primary item or
// do not lie within `data`.
bool ReadPrimaryItem(const unsigned char* data, size_t size, PrimaryItem& item);
// The same from the 'meta' box read from `data` already.
bool ReadPrimaryItem(const MetaBoxes& meta, const unsigned char* data, size_t size, PrimaryItem& item);

} // namespace imaging
