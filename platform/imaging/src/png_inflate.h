#pragma once
// A plain PNG's rows without libpng's row-by-row inflate: the IDAT chunks'
// CRCs are checked, their zlib stream is inflated by ISA-L (which checks its
// Adler-32 too) a piece at a time, and the rows are unfiltered into the
// pixels as libpng would, each handed on as soon as it is final. About
// three times faster than zlib on large photos.

#include <vector>

#include "error.h"
#include "photo_source.h"

namespace imaging {

// Decodes the non-interlaced 8-bit PNG in `png` into the feed's rows of
// `shape` (its header already read and matched to them). Any fault in the
// chunks or the compressed data fails as unreadable.
Error InflatePngRows(const std::vector<unsigned char>& png, const RowShape& shape, RowFeed& feed);

} // namespace imaging
