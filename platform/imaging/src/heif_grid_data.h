#pragma once
// A grid item's own description (ISO/IEC 23008-12 'grid' data): its rows,
// columns and the size of its canvas. libheif allocates that canvas as the
// data says, whatever the item's 'ispe' claims.

#include <cstddef>
#include <cstdint>

#include "heif_meta.h"

namespace imaging {

struct GridData {
    uint32_t rows = 1, columns = 1;
    uint32_t width = 0, height = 0; // the canvas
};

// Where the description of a grid item was found.
enum class GridDataFound {
    Read,       // in the bytes given
    Beyond,     // in the file, past the bytes given (in one extent)
    Unknown,    // in a form not read here (its locations unread, several extents)
    Unreadable, // nowhere in the file: no location, in another file, an unknown construction, or cut short
};

// Looks for the description of the grid item `id` in 'idat' or in `data`
// (the file's first bytes): `grid` is set when it is read there, `extent`
// when it lies beyond them.
GridDataFound FindGridData(const MetaBoxes& meta, uint64_t id, const unsigned char* data, size_t size, GridData& grid,
                           ItemExtent& extent);

// Reads the description of the grid item `id` from 'idat' or from `data`;
// false when it is missing or does not lie there.
bool ReadGridData(const MetaBoxes& meta, uint64_t id, const unsigned char* data, size_t size, GridData& grid);

// Reads a description from its own bytes.
bool ParseGridData(const unsigned char* data, size_t size, GridData& grid);

} // namespace imaging
