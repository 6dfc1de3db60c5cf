#pragma once
// A GIF file's blocks as MagickCore's reader takes them: the logical screen
// and its colour table, then extensions (each a run of sub-blocks) and
// image descriptors (a local colour table, then LZW codes in sub-blocks)
// until the trailer. Bytes between blocks are passed over one by one, and
// an extension labelled ',' is followed by an image descriptor, as there.

#include <cstddef>
#include <cstdint>

#include "coded_frame.h"

namespace imaging {

// Calls `visit` with every frame whose descriptor lies within the file,
// its coded bytes counted as far as the file goes; false when there is no
// GIF header and screen.
bool WalkGifFrames(const unsigned char* gif, size_t size, uint64_t& screenWidth, uint64_t& screenHeight,
                   const FrameVisit& visit);

} // namespace imaging
