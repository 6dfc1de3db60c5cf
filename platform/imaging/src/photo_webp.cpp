// Still WebP files through libwebp. Animations, and files with an EXIF
// block, XMP or a colour profile (which MagickCore's reader treats in ways
// of its own), stay with MagickCore.

#include <algorithm>

#include <webp/decode.h>

#include "byte_order.h"
#include "photo_source.h"

namespace imaging {
namespace {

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

Error OpenWebp(const std::vector<unsigned char>& content, PhotoSource& source, Picture&)
{
    // A RIFF container cut short goes to MagickCore, which says so.
    if (content.size() < 12 || Le32(&content[4]) > content.size() - 8)
        return NotPlain("its container is cut short");
    if (!WithoutMetadata(content))
        return NotPlain("EXIF, XMP, a colour profile or animation its container names");
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(content.data(), content.size(), &features) != VP8_STATUS_OK)
        return NotPlain("the decoder cannot read its header");
    if (features.has_animation)
        return NotPlain("an animation");
    source.width = unsigned(features.width);
    source.height = unsigned(features.height);
    source.channels = features.has_alpha ? 4 : 3;
    return {};
}

Error DecodeWebp(const PhotoSource& source, const RowShape& shape, RowFeed& feed)
{
    // The incremental decoder, fed a piece at a time, tells how many rows
    // are final. It writes into the whole picture, which is held.
    constexpr size_t kPiece = 64 << 10;
    if (feed.Following(0) < shape.height || !feed.Room(shape.height))
        return Error(ErrorCode::Unsupported, "cannot be decoded a few rows at a time (WebP)");
    const size_t rowBytes = shape.RowBytes();
    WebPIDecoder* decoder =
        WebPINewRGB(shape.channels == 4 ? MODE_RGBA : MODE_RGB, feed.Row(0), rowBytes * shape.height, int(rowBytes));
    if (!decoder)
        return Error(ErrorCode::TooLarge, "cannot be decoded: out of memory");
    Error error;
    VP8StatusCode status = VP8_STATUS_SUSPENDED;
    for (size_t at = 0; at < source.data.size() && status == VP8_STATUS_SUSPENDED;) {
        const size_t piece = std::min(kPiece, source.data.size() - at);
        status = WebPIAppend(decoder, source.data.data() + at, piece);
        at += piece;
        int lastRow = 0;
        WebPIDecGetRGB(decoder, &lastRow, nullptr, nullptr, nullptr);
        if (!feed.Rows(unsigned(std::max(lastRow, 0)), shape.height)) {
            error = Error::Cancelled();
            break;
        }
    }
    WebPIDelete(decoder);
    if (!error && status != VP8_STATUS_OK)
        error = Error(ErrorCode::Unreadable, "cannot be decoded as WebP");
    return error;
}

} // namespace imaging
