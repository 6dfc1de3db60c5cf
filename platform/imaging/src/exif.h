#pragma once
#include <string>

namespace imaging {
// Sets the orientation tag of an EXIF block ("Exif\0\0" + TIFF data) to 1
// (upright), for pictures already turned. False when the block is malformed.
bool ResetExifOrientation(std::string& exif);
// Turns the payload of a HEIF "Exif" item (4-byte offset, then TIFF data)
// into the "Exif\0\0" + TIFF form JPEG and MagickCore use; empty if bad.
std::string ExifFromHeifItem(const std::string& item);
} // namespace imaging
