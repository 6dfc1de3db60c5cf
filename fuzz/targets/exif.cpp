// The EXIF fix-up: a HEIF "Exif" item made into a JPEG-style block, then its
// orientation tag set upright; and the same on the bytes taken as a block.

#include <string>

#include "exif.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string block = imaging::ExifFromHeifItem(bytes);
    if (!block.empty())
        imaging::ResetExifOrientation(block);
    std::string direct = std::string("Exif\0\0", 6) + bytes;
    imaging::ResetExifOrientation(direct);
    return 0;
}
