#pragma once
// A look at a HEIF file's own boxes for what libheif does not tell: whether
// the primary picture is a grid of separately coded tiles.

#include <cstddef>

namespace imaging {

// True when the 'meta' box in `data` (the file's first bytes) names a
// primary item of type 'grid'. False for any other picture, and when the
// boxes are damaged or do not lie within `data`.
bool PrimaryIsGrid(const unsigned char* data, size_t size);

} // namespace imaging
