// Still WebP files through libwebp. Animations, and files with an EXIF
// block, XMP or a colour profile (which MagickCore's reader treats in ways
// of its own), stay with MagickCore.

#include <webp/decode.h>

#include "photo_source.h"

namespace imaging {
namespace {

uint32_t Le32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// True for a simple file (a VP8 or VP8L picture alone) or an extended one
// whose flags name nothing but alpha.
bool WithoutMetadata(const std::vector<unsigned char>& content)
{
    if (content.size() < 30 || content[12] != 'V' || content[13] != 'P' || content[14] != '8')
        return false;
    if (content[15] != 'X')
        return true;
    constexpr unsigned kAlphaFlag = 0x10;
    return (content[20] & ~kAlphaFlag) == 0;
}

} // namespace

bool OpenWebp(const std::vector<unsigned char>& content, PhotoSource& source, Picture&)
{
    // A RIFF container cut short goes to MagickCore, which says so.
    if (content.size() < 12 || Le32(&content[4]) > content.size() - 8 || !WithoutMetadata(content))
        return false;
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(content.data(), content.size(), &features) != VP8_STATUS_OK || features.has_animation)
        return false;
    source.width = unsigned(features.width);
    source.height = unsigned(features.height);
    source.channels = features.has_alpha ? 4 : 3;
    return true;
}

Error DecodeWebp(const PhotoSource& source, PhotoPixels& pixels)
{
    pixels.width = source.width;
    pixels.height = source.height;
    pixels.channels = source.channels;
    const size_t rowBytes = size_t(pixels.width) * pixels.channels;
    pixels.samples.resize(rowBytes * pixels.height);
    const uint8_t* made = source.channels == 4
                              ? WebPDecodeRGBAInto(source.data.data(), source.data.size(), pixels.samples.data(),
                                                   pixels.samples.size(), int(rowBytes))
                              : WebPDecodeRGBInto(source.data.data(), source.data.size(), pixels.samples.data(),
                                                  pixels.samples.size(), int(rowBytes));
    if (!made)
        return Error(ErrorCode::Unreadable, "cannot be decoded as WebP");
    return {};
}

} // namespace imaging
