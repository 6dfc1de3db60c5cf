#pragma once
// The boxes of a HEIF file's 'meta' that say what its items are: their
// types, the pictures derived from others, their properties and where
// their data lies.

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "box_cursor.h"

namespace imaging {

struct Property {
    uint32_t type;
    Cursor content;
};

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

// Reads the first 'meta' box in `data` (the file's first bytes): false when
// it names no primary item, or its item information, references or
// properties are damaged or do not lie within `data`. Locations that cannot
// be read leave `locationsRead` false.
bool ReadMeta(const unsigned char* data, size_t size, MetaBoxes& meta);

} // namespace imaging
