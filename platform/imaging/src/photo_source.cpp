#include "photo_source.h"

#include <new>

#include "claimed_size.h"
#include "magick_io.h"

namespace imaging {
Error NotPlain(const std::string& why) { return Error(ErrorCode::Unsupported, why); }

Error OpenPhoto(std::vector<unsigned char>& content, const std::string& coder, Picture& picture)
{
    if (CheckClaimedSize(content.data(), content.size(), coder))
        return NotPlain("its header claims a size its file cannot hold");
    auto source = std::make_shared<PhotoSource>();
    Picture opened;
    Error plain;
    if (coder == "JPEG") {
        source->kind = PhotoSource::Kind::Jpeg;
        plain = OpenJpeg(content, *source, opened);
    } else if (coder == "PNG") {
        source->kind = PhotoSource::Kind::Png;
        plain = OpenPng(content, *source, opened);
    } else if (coder == "WEBP") {
        source->kind = PhotoSource::Kind::Webp;
        plain = OpenWebp(content, *source, opened);
    } else {
        return NotPlain(coder + " content");
    }
    if (plain)
        return plain;
    // Pictures beyond the limits are refused by MagickCore's road, in its words.
    if (source->width == 0 || source->height == 0 || CheckPictureLimits(source->width, source->height))
        return NotPlain("its size is beyond the limits");
    source->coder = coder;
    source->data = std::move(content);
    content.clear();
    picture.exif = std::move(opened.exif);
    picture.icc = std::move(opened.icc);
    picture.coder = coder;
    picture.depth = 8;
    picture.frames = 1;
    picture.width = source->width;
    picture.height = source->height;
    picture.photo = std::move(source);
    return {};
}

int PhotoScale(const PhotoSource& source, unsigned minWidth, unsigned minHeight)
{
    if (source.kind != PhotoSource::Kind::Jpeg)
        return 8;
    for (int scale : {1, 2, 4})
        if (ScaledSide(source.width, scale) >= minWidth && ScaledSide(source.height, scale) >= minHeight)
            return scale;
    return 8;
}

unsigned ScaledSide(unsigned side, int scale) { return unsigned((uint64_t(side) * scale + 7) / 8); }

Error PreparePixels(const PhotoSource& source, int scale, PhotoPixels& pixels)
try {
    pixels.width = ScaledSide(source.width, scale);
    pixels.height = ScaledSide(source.height, scale);
    // libjpeg-turbo hands out a gray JPEG as gray, any other as RGB.
    pixels.channels = source.kind == PhotoSource::Kind::Jpeg && source.channels != 1 ? 3 : source.channels;
    const size_t size = size_t(pixels.width) * pixels.height * pixels.channels;
    // A PNG's rows are inflated in place, a filter byte before each. The
    // samples are left unset: each row is written by the decoder before it
    // is handed on.
    pixels.samples.reserve(size + (source.kind == PhotoSource::Kind::Png ? pixels.height : 0));
    pixels.samples.resize(size);
    return {};
} catch (const std::bad_alloc&) {
    return Error(ErrorCode::TooLarge, "is too large for the memory available");
}

Error DecodePhoto(const PhotoSource& source, int scale, RowFeed& feed, PhotoPixels& pixels)
{
    switch (source.kind) {
    case PhotoSource::Kind::Jpeg:
        return DecodeJpeg(source, scale, feed, pixels);
    case PhotoSource::Kind::Png:
        return DecodePng(source, feed, pixels);
    case PhotoSource::Kind::Webp:
        return DecodeWebp(source, feed, pixels);
    }
    return Error(ErrorCode::Unreadable, "cannot be decoded");
}

} // namespace imaging
