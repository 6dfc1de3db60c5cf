#pragma once
// Reduction of 8-bit pixels with libvips' resampler and the Lanczos-3
// kernel, the filter MagickCore reduces pictures with.

#include <cstdint>

#include "error.h"
#include "pixel_buffer.h"

namespace imaging {

// Reduces `width` x `height` pixels of `channels` 8-bit samples (rows
// packed) to `outWidth` x `outHeight`, neither side larger than before.
Error ReduceLanczos(const uint8_t* pixels, unsigned width, unsigned height, int channels, unsigned outWidth,
                    unsigned outHeight, PixelBuffer& out);

} // namespace imaging
