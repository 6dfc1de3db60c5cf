#pragma once
// HEIC, HIF and AVIF through libheif, decoded straight to pixels.

#include <string>
#include <vector>

#include "picture.h"

namespace imaging {

class ProgressRelay;

// True when the content is a HEIF/AVIF file libheif can open.
bool LooksLikeHeif(const unsigned char* data, size_t size);
// Opens the primary image: size, depth, EXIF and colour profile, and (unless
// `ping`) keeps the file in `picture.heif` for DecodeHeif. The first form
// takes the file over instead of copying it.
bool ReadHeif(std::vector<unsigned char>&& data, bool ping, ProgressRelay& relay, Picture& picture,
              unsigned long& width, unsigned long& height, std::string& reason);
bool ReadHeif(const unsigned char* data, size_t size, bool ping, ProgressRelay& relay, Picture& picture,
              unsigned long& width, unsigned long& height, std::string& reason);
// Decodes `picture.heif`, upright: into YCbCr 4:2:0 planes when `forJpeg`
// and the picture is 8-bit without alpha, else into a MagickCore image of 8
// or 16 bits per channel.
bool DecodeHeif(Picture& picture, bool forJpeg, ProgressRelay& relay, std::string& reason);

} // namespace imaging
