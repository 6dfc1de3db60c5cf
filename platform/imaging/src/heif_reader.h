#pragma once
// HEIC, HIF and AVIF through libheif, decoded straight to pixels (libheif's
// road; the direct road's entry is heif_direct.h).

#include <memory>
#include <string>
#include <vector>

#include "error.h"
#include "picture.h"

namespace imaging {

class InputFile;
class ProgressRelay;

// The coder name of pictures libheif decodes.
inline constexpr const char* kHeifCoder = "HEIC";

// True when the content is a HEIF/AVIF file libheif can open.
bool LooksLikeHeif(const unsigned char* data, size_t size);
// Opens the primary image: size, depth, EXIF and colour profile, and (unless
// `ping`) keeps the file in `picture.heif` for DecodeHeif. The first form
// takes the file over instead of copying it.
Error ReadHeif(std::vector<unsigned char>&& data, bool ping, ProgressRelay& relay, Picture& picture);
Error ReadHeif(const unsigned char* data, size_t size, bool ping, ProgressRelay& relay, Picture& picture);
// As above from the open file, which it keeps: libheif reads the coded
// picture from it when DecodeHeif needs it, so its bytes are not held
// twice while the picture decodes. `head` is the file's first bytes
// (kHeifHeadBytes, or the whole file when shorter), read already.
Error ReadHeif(std::unique_ptr<InputFile> file, std::vector<unsigned char>&& head, ProgressRelay& relay,
               Picture& picture);
// The same, reading the file's first bytes itself.
Error ReadHeif(std::unique_ptr<InputFile> file, ProgressRelay& relay, Picture& picture);
// The primary image's size and depth from the file's boxes, read through
// libheif's reader as it asks for them: never the image data.
Error PingHeif(const InputFile& file, Picture& picture);
// Decodes `picture.heif`: into R, G, B planes (upright once their turn is
// made) when `forJpeg` and the picture is 8-bit without alpha, else into an
// upright MagickCore image of 8 or 16 bits per channel.
Error DecodeHeif(Picture& picture, bool forJpeg, ProgressRelay& relay);

} // namespace imaging
