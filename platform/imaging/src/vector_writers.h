#pragma once
// PDF and SVG output drawn with cairo: the picture embedded losslessly, one
// PDF page per frame. (The system MagickCore cannot write either.)

#include "writer.h"

namespace imaging {
// A dpi <= 0 means 72 (one pixel per point).
Error WritePdf(Image* image, const WriteSettings& settings, ProgressRelay& relay, std::vector<unsigned char>& out);
Error WriteSvg(Image* image, const WriteSettings& settings, ProgressRelay& relay, std::vector<unsigned char>& out);
} // namespace imaging
