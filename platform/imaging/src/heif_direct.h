#pragma once
// The direct road's entry for a HEIF picture libheif's road has opened:
// whether the road takes it, and its writing into JPEG straight from the
// HEVC decoder's planes (hevc_jpeg.h).

#include <string>

#include "error.h"
#include "picture.h"

namespace imaging {

class ProgressRelay;
struct JpegTarget;

// Why the direct road into JPEG (hevc_jpeg.h) cannot take `picture.heif`;
// empty when its primary picture is HEVC without alpha, 4:2:0 at 8 or 10
// bits, single or a grid, turned at most. Read once per picture.
std::string DirectRoadDeclines(const Picture& picture);
// Writes `picture.heif` by the direct road; the picture stays read, for
// another format.
Error WriteHeifJpeg(Picture& picture, JpegTarget target, ProgressRelay& relay);

} // namespace imaging
