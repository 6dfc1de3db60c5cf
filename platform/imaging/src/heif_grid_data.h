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

// Reads the description of the grid item `id` from 'idat' or from `data`
// (the file's first bytes); false when it is missing or does not lie there.
bool ReadGridData(const MetaBoxes& meta, uint64_t id, const unsigned char* data, size_t size, GridData& grid);

} // namespace imaging
