#pragma once
// The main road's encoder: YCbCr 4:2:0 planes straight into libjpeg-turbo,
// with no colour conversion and no copy of the picture.

#include <string>
#include <vector>

#include "picture.h"

namespace imaging {

class ProgressRelay;

// dpi <= 0 leaves the resolution unset. EXIF and ICC blocks are written as
// given (EXIF as "Exif\0\0" + TIFF).
bool WriteJpegPlanes(const YuvPlanes& planes, int quality, double dpi, const std::string& exif,
                     const std::string& icc, ProgressRelay& relay, std::vector<unsigned char>& out,
                     std::string& reason);
// Converts the planes to an 8-bit RGB MagickCore image, for every other way.
ImagePtr PlanesToImage(const YuvPlanes& planes, std::string& reason);

} // namespace imaging
