#pragma once
// A WebP file's pictures as libwebp reads them: a still's one bitstream, or
// an animation's frames (ANMF chunks, each with its size and its own ALPH,
// VP8 or VP8L chunks) on the canvas its VP8X chunk gives.

#include <cstddef>
#include <cstdint>

#include "coded_frame.h"

namespace imaging {

struct WebpLayout {
    bool animated = false;                      // VP8X's animation flag
    uint64_t canvasWidth = 0, canvasHeight = 0; // VP8X's canvas (0: none)
};

// Calls `visit` with each frame of an animation, or once with a still:
// the larger of its canvas and the size its first bitstream gives, with all
// its VP8 and VP8L bytes. A chunk that runs past the end counts the bytes
// the file holds. False when the file is not a WebP one.
bool WalkWebpFrames(const unsigned char* data, size_t size, WebpLayout& layout, const FrameVisit& visit);

} // namespace imaging
