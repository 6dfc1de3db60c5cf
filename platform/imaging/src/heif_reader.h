#pragma once
// HEIC, HIF and AVIF through libheif, decoded straight to pixels.

#include <string>

#include "picture.h"

namespace imaging {

class ProgressRelay;

// True when the content is a HEIF/AVIF file libheif can open.
bool LooksLikeHeif(const unsigned char* data, size_t size);
// Decodes the primary image, upright. 8-bit 4:2:0 pictures stay as YCbCr
// planes (a JPEG takes them as they are); others become a MagickCore image
// of 8 or 16 bits per channel. With `ping` only the size is filled in.
bool ReadHeif(const unsigned char* data, size_t size, bool ping, ProgressRelay& relay, Picture& picture,
              unsigned long& width, unsigned long& height, std::string& reason);

} // namespace imaging
