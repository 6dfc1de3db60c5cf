#pragma once
// Alias/Wavefront PIX (run-length RGB or grey), decoded by us: the system
// MagickCore's reader rejects every file that holds a single picture.

#include <string>

#include "error.h"
#include "picture.h"

namespace imaging {
class ProgressRelay;
Error ReadPix(const unsigned char* data, size_t size, bool ping, ProgressRelay& relay, Picture& picture);
} // namespace imaging
