#pragma once
// Camera raw formats (ARW, CR2, CR3, CRW, DNG, MRW, NEF, ORF, PEF) through
// LibRaw, in process: developed to 16-bit RGB and turned upright.

#include <string>

#include "error.h"
#include "picture.h"

namespace imaging {
class ProgressRelay;
Error ReadRaw(const unsigned char* data, size_t size, bool ping, ProgressRelay& relay, Picture& picture);
} // namespace imaging
