#pragma once
// MagickCore through memory blobs only: the coder is always named by us, so
// neither a file name nor the content can pick another one.

#include <string>
#include <vector>

#include "error.h"
#include "picture.h"
#include "picture_limits.h"
#include "writer.h"

namespace imaging {

class ProgressRelay;

// What MagickCore holds for a pixel of a picture: its colour and alpha, and
// its index (a palette or black ink) beside them.
inline constexpr unsigned kMagickPixelBytes = sizeof(PixelPacket) + sizeof(IndexPacket);

// The coder MagickCore's magic-byte table finds for the content, "" if none.
std::string DetectCoder(const unsigned char* data, size_t size);
// Decodes (or with `ping` only measures) a blob with the given coder into
// the picture's image, size and depth; with `firstOnly` only its first frame.
Error MagickRead(const unsigned char* data, size_t size, const std::string& coder, bool ping, ProgressRelay& relay,
                 Picture& picture, bool firstOnly = false);
// How many frames a ping of the whole blob finds, and the largest canvas
// (a frame's page or its own size) among them; false when it finds none.
bool MagickScenes(const unsigned char* data, size_t size, const std::string& coder, size_t& frames, size_t& width,
                  size_t& height);
// Measures the picture from the first `size` bytes of its file: true when
// the coder found its size there without a word of complaint. A head cut
// off too early makes it warn or fail (false): more of the file is needed.
bool MagickPingHead(const unsigned char* data, size_t size, const std::string& coder, Picture& picture);
// Builds an image from interleaved pixels: map "RGB" or "RGBA", 8 or 16 bits.
Error MagickFromPixels(size_t width, size_t height, const char* map, unsigned bits, const void* pixels,
                       ImagePtr& image);
// Encodes with the settings' coder (a Writer).
Error MagickWrite(Image* image, const WriteSettings& settings, ProgressRelay& relay, std::vector<unsigned char>& out);
// The size a file's header claims, from a ping of one scene (most coders
// stop at the header), else from a PNG header.
bool ClaimedSize(const unsigned char* data, size_t size, const std::string& coder, size_t& width, size_t& height);
// TooLarge, naming the size and the largest allowed, when a side exceeds
// MagickCore's limits.
Error CheckPictureSize(size_t width, size_t height);
// The reason of a MagickCore failure in plain words (its own text).
std::string ExceptionText(const ExceptionInfo* exception);

} // namespace imaging
