/*
 * Opens a JPEG, PNG or WebP file's bytes as a PhotoSource and hands it to the Picture, moving the
 * bytes into it and filling the picture's size and metadata. The helpers that follow serve the
 * decode: PhotoScale chooses a decoder scale, DecodedShape gives the rows that scale yields,
 * PreparePixels sizes a buffer for them, DecodePhoto runs the decoder for the source's kind, and
 * ReadWhole falls back to drawing or MagickCore.
 */
#include "photo_source.h"

#include <new>

#include "claimed_size.h"
#include "magick_io.h"

namespace imaging {
Error NotPlain(const std::string& why) { return Error(ErrorCode::Unsupported, why); }

Error OpenPhoto(std::vector<unsigned char>& content, const std::string& coder, Picture& picture)
{
    // Checked before any decoder opens the header, so a file claiming an impossible size costs no
    // allocation.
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
        // Any other coder is Unsupported, so it is left to other roads.
        return NotPlain(coder + " content");
    }
    if (plain)
        return plain;
    // Pictures beyond the limits are refused by MagickCore's road, in its words.
    if (source->width == 0 || source->height == 0 || CheckPictureLimits(source->width, source->height))
        return NotPlain("its size is beyond the limits");
    source->coder = coder;
    // The bytes move into the shared source; the clear leaves the caller's vector empty whatever
    // the move left in it.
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

// Non-JPEG sources decode only at full size (8). For a JPEG the smallest of 1/8, 2/8 and 4/8 whose
// sides reach the minimum wins, else full size: 4000 wide for a minimum of 1000 gives 500 at 1,
// then 1000 at 2, so 2.
int PhotoScale(const PhotoSource& source, unsigned minWidth, unsigned minHeight)
{
    if (source.kind != PhotoSource::Kind::Jpeg)
        return 8;
    for (int scale : {1, 2, 4})
        if (ScaledSide(source.width, scale) >= minWidth && ScaledSide(source.height, scale) >= minHeight)
            return scale;
    return 8;
}

// Rounds up in 64 bits: 4001 at scale 2 gives (8002 + 7) / 8 = 1001.
unsigned ScaledSide(unsigned side, int scale) { return unsigned((uint64_t(side) * scale + 7) / 8); }

RowShape DecodedShape(const PhotoSource& source, int scale)
{
    RowShape shape;
    shape.width = ScaledSide(source.width, scale);
    shape.height = ScaledSide(source.height, scale);
    // libjpeg-turbo hands out a gray JPEG as gray, any other as RGB.
    shape.channels = source.kind == PhotoSource::Kind::Jpeg && source.channels != 1 ? 3 : source.channels;
    return shape;
}

Error PreparePixels(const PhotoSource& source, int scale, PhotoPixels& pixels)
try {
    // Sets only the shape part of the pixels.
    static_cast<RowShape&>(pixels) = DecodedShape(source, scale);
    // The samples are left unset: each row is written by the decoder before
    // it is handed on.
    pixels.samples.resize(pixels.RowBytes() * pixels.height);
    return {};
} catch (const std::bad_alloc&) {
    return Error(ErrorCode::TooLarge, "is too large for the memory available");
}

Error DecodePhoto(const PhotoSource& source, int scale, RowFeed& feed)
{
    const RowShape shape = DecodedShape(source, scale);
    switch (source.kind) {
    case PhotoSource::Kind::Jpeg:
        return DecodeJpeg(source, scale, shape, feed);
    case PhotoSource::Kind::Png:
        return DecodePng(source, shape, feed);
    case PhotoSource::Kind::Webp:
        return DecodeWebp(source, shape, feed);
    case PhotoSource::Kind::Drawing:
        return DrawPage(source, feed);
    }
    // Reached only for a kind value outside the four cases.
    return Error(ErrorCode::Unreadable, "cannot be decoded");
}

// WebP and interlaced PNG are not window-decoded, so they are decoded whole.
bool DecodesInWindow(const PhotoSource& source)
{
    return source.kind == PhotoSource::Kind::Jpeg || source.kind == PhotoSource::Kind::Drawing ||
           (source.kind == PhotoSource::Kind::Png && !source.interlaced);
}

Error ReadWhole(const PhotoSource& source, ProgressRelay& relay, Picture& read)
{
    // A drawing is drawn by its own drawer; any other source is read by MagickCore from its held
    // bytes.
    if (source.drawing)
        return source.drawing->DrawWhole(relay, read.image);
    return MagickRead(source.data.data(), source.data.size(), source.coder, false, relay, read);
}

} // namespace imaging
