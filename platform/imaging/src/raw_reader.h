#pragma once
// Camera raw formats (ARW, CR2, CR3, CRW, DNG, MRW, NEF, ORF, PEF) through
// LibRaw, in process: developed to 16-bit RGB and turned upright.

#include <string>

#include "picture.h"

namespace imaging {
class ProgressRelay;
bool ReadRaw(const unsigned char* data, size_t size, bool ping, ProgressRelay& relay, Picture& picture,
             unsigned long& width, unsigned long& height, std::string& reason);
} // namespace imaging
