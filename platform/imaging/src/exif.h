#pragma once
#include <string>
#include <vector>

namespace imaging {
// Sets the orientation tag of an EXIF block ("Exif\0\0" + TIFF data) to 1
// (upright), for pictures already turned. False when the block is malformed.
bool ResetExifOrientation(std::string& exif);
// The orientation tag of an EXIF block, 1 to 8; 1 when it is missing,
// out of range or the block is malformed.
int ExifOrientation(const std::string& exif);
// Turns the payload of a HEIF "Exif" item (4-byte offset, then TIFF data)
// into the "Exif\0\0" + TIFF form JPEG and MagickCore use; empty if bad.
std::string ExifFromHeifItem(const std::string& item);
// Moves a PNG file's eXIf chunk in front of its first IDAT, where readers
// that stop at the picture data still find it (MagickCore's PNG coder hands
// it to libpng after the data). Bytes that are not a well-formed PNG, or
// have no such chunk after the data, stay as they are.
void MoveExifBeforePngData(std::vector<unsigned char>& png);
} // namespace imaging
