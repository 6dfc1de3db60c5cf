#pragma once
// HEVC pictures straight into JPEG: the coded picture or a grid's tiles
// decoded by libavcodec (libde265 where it cannot) and their Y, Cb and Cr
// samples handed to libjpeg as they are (limited-range samples expanded to
// full range by a table per plane), a row of tiles at a time, turned as
// they are read. No RGB copy, no colour conversion either way, and an
// upright grid is never whole in memory.

#include <cstdint>
#include <functional>
#include <string>

#include "error.h"
#include "heif_layout.h"

namespace imaging {

class ProgressRelay;

struct JpegTarget {
    int quality = 92;
    double dpi = 0;
    std::string exif, icc;
    std::string path;
    unsigned mode = 0;
};

// Reads `size` bytes at `offset` of the file the layout describes.
using ReadFileBytes = std::function<Error(uint64_t offset, size_t size, unsigned char* out)>;

// Decodes the picture `layout` describes with `threads` threads beside the
// calling one (tiles side by side, or a single picture's rows), writes it
// upright into the JPEG `target` names and reports the tiles decoded as
// loading progress. The layout is checked against itself and the file's
// `fileSize` first (CheckHevcLayout), whoever read it.
Error WriteHevcJpeg(const HevcLayout& layout, uint64_t fileSize, const ReadFileBytes& read, int threads,
                    const JpegTarget& target, ProgressRelay& relay);

} // namespace imaging
