#pragma once
// The photo road's outputs: a plain JPEG, PNG or WebP file decoded by its
// own library (a JPEG at the DCT scale of the output's size), turned
// upright and laid on white, straight into libjpeg-turbo; a JPEG into
// libpng as well.

#include <cstdint>
#include <string>
#include <vector>

#include "error.h"
#include "formats.h"
#include "photo_source.h"
#include "roads.h"

namespace imaging {

class ProgressRelay;

// Whether the road makes a picture of `width` x `height` (as shown) from
// the source: its own size, a JPEG's DCT scale that gives it, or a
// reduction of an opaque picture (with the resampler of the settings).
bool PhotoMakesSize(const PhotoSource& source, unsigned width, unsigned height);

struct PhotoWriteSettings {
    int quality = 100;
    double dpi = -1; // <= 0: the source's
    unsigned mode = 0666;
    // libvips' reduction, from the optional codecs: null leaves sizes the
    // decoder does not give to MagickCore.
    Error (*reduce)(const uint8_t* pixels, unsigned width, unsigned height, int channels, unsigned outWidth,
                    unsigned outHeight, PixelBuffer& out) = nullptr;
};

// Writes the source as a file of `output` at `path`. Passes on (nothing
// written) when the decoder complained of the file or a size needs a
// resampler that is not at hand: MagickCore then reads it as it always did.
RoadResult WritePhoto(const PhotoSource& source, const FormatInfo& output, const std::string& exif,
                      const std::string& icc, const PhotoWriteSettings& settings, ProgressRelay& relay,
                      const std::string& path);

} // namespace imaging
