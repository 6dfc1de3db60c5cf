#pragma once
// The photo road's JPEG output: a plain JPEG, PNG or WebP file decoded by
// its own library (a JPEG at the DCT scale of the output's size), turned
// upright and laid on white as it is written, straight into libjpeg-turbo.

#include <string>

#include "error.h"
#include "photo_source.h"

namespace imaging {

class ProgressRelay;

// Whether the road makes a picture of `width` x `height` (as shown) from
// the source by itself: its own size, or a JPEG's DCT scale that gives it.
bool PhotoMakesSize(const PhotoSource& source, unsigned width, unsigned height);

struct PhotoJpegSettings {
    int quality = 100;
    double dpi = -1; // <= 0: the source's
    unsigned mode = 0666;
};

// Writes the source as a JPEG file at `path`. `declined` (nothing written,
// no error) when the decoder complained of the file: MagickCore then reads
// it as it always did.
Error WritePhotoJpeg(const PhotoSource& source, const std::string& exif, const std::string& icc,
                     const PhotoJpegSettings& settings, ProgressRelay& relay, const std::string& path, bool& declined);

} // namespace imaging
