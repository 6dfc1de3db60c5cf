#pragma once
// MagickCore through memory blobs only: the coder is always named by us, so
// neither a file name nor the content can pick another one.

#include <string>
#include <vector>

#include "picture.h"

namespace imaging {

class ProgressRelay;

// The coder MagickCore's magic-byte table finds for the content, "" if none.
std::string DetectCoder(const unsigned char* data, size_t size);
// Decodes (or with `ping` only measures) a blob with the given coder.
ImagePtr MagickRead(const unsigned char* data, size_t size, const std::string& coder, bool ping,
                    ProgressRelay& relay, std::string& reason);
// Builds an image from interleaved pixels: map "RGB" or "RGBA", 8 or 16 bits.
ImagePtr MagickFromPixels(size_t width, size_t height, const char* map, unsigned bits, const void* pixels,
                          std::string& reason);
// Encodes with the given coder: every frame when `allFrames`, else the first.
bool MagickWrite(Image* image, const std::string& coder, int quality, bool allFrames, ProgressRelay& relay,
                 std::vector<unsigned char>& out, std::string& reason);
// The reason of a MagickCore failure in plain words (its own text).
std::string ExceptionText(const ExceptionInfo* exception);

} // namespace imaging
