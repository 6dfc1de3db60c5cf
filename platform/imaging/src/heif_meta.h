#pragma once
// The boxes of a HEIF file's 'meta' that say what its items are: their
// types, the pictures derived from others, their properties and where
// their data lies.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "box_cursor.h"
#include "error.h"

namespace imaging {

// How much of a HEIF file's start is read for its 'meta' box: where it lies
// in every file a camera writes, and enough to tell HEIF from other content.
inline constexpr size_t kHeifHeadBytes = 64 << 10;

struct Property {
    uint32_t type;
    Cursor content;
};

// Reads `size` bytes at `offset` of the file, failing past its end.
using ReadItemBytes = std::function<Error(uint64_t offset, size_t size, unsigned char* out)>;

struct ItemExtent {
    uint64_t offset = 0; // in the file, or in 'idat'
    uint64_t length = 0;
};

struct MetaBoxes {
    uint64_t primary = 0;
    std::map<uint64_t, uint32_t> types;                 // item id -> type
    std::map<uint64_t, std::vector<uint64_t>> sources;  // 'dimg' references, in order
    std::vector<Property> properties;                   // 'ipco', numbered from 1
    std::map<uint64_t, std::vector<size_t>> associated; // item id -> property numbers
    // 'cdsc' references: a metadata item's id -> the items it describes.
    std::map<uint64_t, std::vector<uint64_t>> describes;
    // item id -> construction method (-1: in another file) and extents;
    // read only when `locationsRead`.
    std::map<uint64_t, std::pair<int, std::vector<ItemExtent>>> locations;
    bool locationsRead = false;
    Cursor idat{nullptr, 0};
};

// What an item's properties say (its first 'ipma' entry, as libheif reads it).
struct ItemProperties {
    uint64_t width = 0, height = 0; // its 'ispe' (the last, 0 when none)
    int turns = 0;                  // how many 'irot' it has: libheif takes none of two
    int quarterTurns = 0;           // the first 'irot': anticlockwise quarter turns, 0..3
    bool mirrored = false;          // an 'imir'
    bool cropped = false;           // a 'clap'
    bool layered = false;           // a layer selection or operating point ('lsel', 'a1op')
    size_t hvcC = 0;                // its 'hvcC' property's number, 0 when none
    // Its first 'nclx': how its samples are read as colours.
    bool nclx = false;
    bool fullRange = true;
    uint64_t matrix = 2;
    // An 'ispe' or the first 'irot' too short for its fields.
    bool sizeDamaged = false, turnDamaged = false;

    bool Transformed() const { return turns || mirrored || cropped; }
};

ItemProperties ReadItemProperties(const MetaBoxes& meta, uint64_t item);

// Reads the first 'meta' box in `data` (the file's first bytes): false when
// it names no primary item, or its item information, references or
// properties are damaged or do not lie within `data`. Locations that cannot
// be read leave `locationsRead` false.
bool ReadMeta(const unsigned char* data, size_t size, MetaBoxes& meta);

} // namespace imaging
