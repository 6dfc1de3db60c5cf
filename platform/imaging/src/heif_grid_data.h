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

// How the description of a grid item was looked for.
enum class GridDataFound {
    Read,       // and read
    Unknown,    // the items' places could not be read
    Unreadable, // nowhere in the file: no place, in another file, an unknown construction, or cut short
};

// Reads the description of the grid item `id` where its place says: in
// 'idat', in `data` (the file's first bytes) or, past them, from the file
// of `fileSize` bytes through `read` (none: there is nothing past them).
GridDataFound ReadGridData(const MetaBoxes& meta, uint64_t id, const unsigned char* data, size_t size,
                           uint64_t fileSize, const ReadItemBytes& read, GridData& grid);

// The same from 'idat' or `data` alone; false when it is missing or does
// not lie there.
bool ReadGridData(const MetaBoxes& meta, uint64_t id, const unsigned char* data, size_t size, GridData& grid);

// Reads a description from its own bytes.
bool ParseGridData(const unsigned char* data, size_t size, GridData& grid);

} // namespace imaging
