#pragma once
// PDF and SVG output drawn with cairo: the picture embedded losslessly, one
// PDF page per frame. (The system MagickCore cannot write either.)

#include <string>
#include <vector>

#include <magick/MagickCore.h>

namespace imaging {
class ProgressRelay;
// dpi <= 0 means 72 (one pixel per point).
bool WritePdf(Image* image, double dpi, ProgressRelay& relay, std::vector<unsigned char>& out, std::string& reason);
bool WriteSvg(Image* image, ProgressRelay& relay, std::vector<unsigned char>& out, std::string& reason);
} // namespace imaging
