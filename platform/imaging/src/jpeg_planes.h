#pragma once
// The main road's encoder: the decoder's planes straight into libjpeg-turbo,
// YCbCr 4:2:0 with no colour conversion, and no copy of the picture.

#include <string>
#include <vector>

#include "error.h"
#include "picture.h"

namespace imaging {

class ProgressRelay;

// Encodes straight into the file at `path` (the engine's reserved file), in
// 1 MiB pieces, so that no second copy of the JPEG is held in memory. dpi <=
// 0 leaves the resolution unset. EXIF and ICC blocks are written as given
// (EXIF as "Exif\0\0" + TIFF). On failure or cancellation the file is left
// empty; a failure names `path`.
Error WriteJpegPlanes(const YuvPlanes& planes, int quality, double dpi, const std::string& exif,
                      const std::string& icc, ProgressRelay& relay, const std::string& path);
// Converts the planes to an 8-bit RGB MagickCore image, for every other way.
Error PlanesToImage(const YuvPlanes& planes, ImagePtr& image);

} // namespace imaging
