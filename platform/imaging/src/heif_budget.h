#pragma once
// What a HEIF picture may cost before libheif or the direct road decodes it:
// the library's limits on the picture, what its file can fill, and the size
// each coded picture may be coded at.

#include <cstdint>

#include "error.h"
#include "picture.h"

namespace imaging {

struct HeifSource;  // heif_source.h
struct PrimaryItem; // heif_boxes.h

// Refuses, before anything is decoded, a picture larger than the library
// converts, and a grid its file cannot fill: more tiles than the file has
// room for, or a canvas larger than its tiles cover.
Error CheckBudget(const HeifSource& source, const PrimaryItem& item, const Picture& picture);

// The most pixels one coded picture of the file may have: the size of the
// grid's tiles or of the picture itself (before any crop), in whole coding
// blocks of 64 x 64.
uint64_t CodedPixels(const HeifSource& source, const PrimaryItem& item, const Picture& picture);

} // namespace imaging
