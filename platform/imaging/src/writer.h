#pragma once
// The one signature of the encoders that make a file's bytes in memory
// (MagickCore's coders, PDF, SVG, MAT): each reads from the settings what
// its format needs.

#include <string>
#include <vector>

#include <magick/MagickCore.h>

#include "error.h"

namespace imaging {

class ProgressRelay;

struct WriteSettings {
    std::string coder;      // MagickCore coder
    int quality = 0;        // 0: the coder's default
    double dpi = -1;        // <= 0: unset
    bool allFrames = false; // every frame, else the first
};

using Writer = Error (*)(Image* image, const WriteSettings& settings, ProgressRelay& relay,
                         std::vector<unsigned char>& out);

} // namespace imaging
