#pragma once
// MATLAB level-5 MAT files: one uint8 (or uint16) array "image" of
// rows x columns x 3 (x 1 for grey), written by us because the system
// MagickCore's MAT module cannot be loaded.

#include "writer.h"

namespace imaging {
Error WriteMat(Image* image, const WriteSettings& settings, ProgressRelay& relay, std::vector<unsigned char>& out);
} // namespace imaging
