#pragma once
// What a HEIF picture may cost before libheif or the direct road decodes it:
// the library's limits on the picture, what its file can account for over
// everything its decode makes (heif_decode_graph.h), and the size each
// coded picture may be coded at.

#include <cstdint>

#include "error.h"
#include "picture.h"

namespace imaging {

struct HeifSource; // heif_source.h

// Refuses, before anything is decoded, a picture larger than the library
// converts, and one whose decode its file cannot account for.
Error CheckBudget(HeifSource& source, const Picture& picture);

// The most pixels one coded picture of the file may have: the largest its
// boxes give a coded picture (or the picture itself, where one has none), in
// whole coding blocks of 64 x 64.
uint64_t CodedPixels(HeifSource& source, const Picture& picture);

} // namespace imaging
