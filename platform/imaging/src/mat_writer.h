#pragma once
// MATLAB level-5 MAT files: one uint8 (or uint16) array "image" of
// rows x columns x 3 (x 1 for grey), written by us because the system
// MagickCore's MAT module cannot be loaded.

#include <string>
#include <vector>

#include <magick/MagickCore.h>

namespace imaging {
class ProgressRelay;
bool WriteMat(Image* image, ProgressRelay& relay, std::vector<unsigned char>& out, std::string& reason);
} // namespace imaging
