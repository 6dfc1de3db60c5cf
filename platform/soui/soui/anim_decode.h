#pragma once
// Decoding an animation into the pictures it shows, one per frame, each with
// the time it stays on screen.

#include <string>
#include <vector>

#include "soui/render.h"

namespace SOUI {

struct SAnimFrames {
    std::vector<SAutoRefPtr<SBitmap>> images; // whole canvas, as shown
    std::vector<UINT> delays;                 // ms; 0 for a still picture
};

// Decodes a GIF (or a still picture, which gives one frame) with gdk-pixbuf.
// Returns an empty text on success, else why the data cannot be shown.
std::wstring DecodeAnimation(const std::string& data, SAnimFrames& out);

// The number of pictures in a GIF stream, counted from its block structure;
// -1 when the data is not a GIF. A stream cut short counts the pictures it holds.
int CountGifImages(const std::string& data);

} // namespace SOUI
