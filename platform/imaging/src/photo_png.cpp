// Plain PNG files through libpng: 8-bit gray or RGB, with or without an
// alpha channel, without a transparent colour, a gamma other than sRGB's or
// text MagickCore would carry (comments, XMP, raw profiles). Palettes,
// 16 bits and the rest stay with MagickCore.

#include <csetjmp>
#include <cstdint>
#include <cstring>

#include <png.h>

#include "photo_source.h"
#include "png_chunks.h"
#include "png_inflate.h"

namespace imaging {
namespace {

// sRGB's gamma (1/2.2) as PNG stores it, and how far a file may round it.
constexpr uint32_t kSrgbGamma = 45455, kGammaSlack = 100;

bool TextKeywordCarried(const unsigned char* data, uint32_t length)
{
    const std::string keyword(reinterpret_cast<const char*>(data),
                              strnlen(reinterpret_cast<const char*>(data), length));
    return keyword == "Comment" || keyword.rfind("Raw profile type", 0) == 0 || keyword == "XML:com.adobe.xmp";
}

// Walks every chunk: false for content this road does not handle.
bool PlainChunks(const std::vector<unsigned char>& png)
{
    if (png.size() < 8 + 25)
        return false;
    const PngWalk walk = WalkPngChunks(png.data(), png.size(), [](const PngChunk& chunk) {
        const unsigned char* data = chunk.Data();
        if (chunk.Is("tRNS") || chunk.Is("acTL") || chunk.Is("iTXt") || chunk.Is("zTXt"))
            return false;
        if (chunk.Is("tEXt") && TextKeywordCarried(data, chunk.length))
            return false;
        return !chunk.Is("gAMA") ||
               (chunk.length == 4 && Be32(data) + kGammaSlack >= kSrgbGamma && Be32(data) <= kSrgbGamma + kGammaSlack);
    });
    return walk == PngWalk::Ended;
}

struct Reader {
    const std::vector<unsigned char>& data;
    size_t at = 8;
    int warnings = 0;
};

void OnRead(png_structp png, png_bytep out, size_t size)
{
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    if (size > reader->data.size() - reader->at)
        png_error(png, "read past the end");
    std::memcpy(out, reader->data.data() + reader->at, size);
    reader->at += size;
}

void OnWarning(png_structp png, png_const_charp) { ++static_cast<Reader*>(png_get_error_ptr(png))->warnings; }

void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// libpng's reader over the file in memory, past its signature.
struct PngRead {
    Reader reader;
    png_structp png = nullptr;
    png_infop info = nullptr;
    explicit PngRead(const std::vector<unsigned char>& data) : reader{data}
    {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, OnError, OnWarning);
        if (png)
            info = png_create_info_struct(png);
        if (info) {
            png_set_read_fn(png, &reader, OnRead);
            png_set_sig_bytes(png, 8);
        }
    }
    ~PngRead() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

} // namespace

Error OpenPng(const std::vector<unsigned char>& content, PhotoSource& source, Picture& picture)
{
    if (!PlainChunks(content))
        return NotPlain("transparency by colour, animation, text, a gamma or a cut its chunks hold");
    PngRead r(content);
    if (!r.info)
        return NotPlain("the decoder cannot start");
    if (setjmp(png_jmpbuf(r.png)))
        return NotPlain("the decoder complains of its header");
    png_read_info(r.png, r.info);
    const int depth = png_get_bit_depth(r.png, r.info);
    const int type = png_get_color_type(r.png, r.info);
    if (type == PNG_COLOR_TYPE_PALETTE)
        return NotPlain("a palette");
    if (depth != 8)
        return NotPlain(std::to_string(depth) + " bits a sample");
    source.width = png_get_image_width(r.png, r.info);
    source.height = png_get_image_height(r.png, r.info);
    source.channels = png_get_channels(r.png, r.info);
    source.interlaced = png_get_interlace_type(r.png, r.info) != PNG_INTERLACE_NONE;
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileSize = 0;
    if (png_get_iCCP(r.png, r.info, &name, &compression, &profile, &profileSize) && profile)
        picture.icc.assign(reinterpret_cast<const char*>(profile), profileSize);
    png_uint_32 xRes = 0, yRes = 0;
    int unit = 0;
    if (png_get_pHYs(r.png, r.info, &xRes, &yRes, &unit) && unit == PNG_RESOLUTION_METER && xRes)
        source.dpi = xRes * 0.0254;
    // MagickCore's reader passes over a PNG's eXIf chunk: the picture is
    // neither turned by it nor does its EXIF block travel.
    return r.reader.warnings == 0 ? Error() : NotPlain("the decoder warns of its header");
}

Error DecodePng(const PhotoSource& source, const RowShape& shape, RowFeed& feed)
{
    PngRead r(source.data);
    if (!r.info)
        return Error(ErrorCode::TooLarge, "cannot be decoded: out of memory");
    if (setjmp(png_jmpbuf(r.png)))
        return Error(ErrorCode::Unreadable, "cannot be decoded as PNG");
    png_read_info(r.png, r.info);
    if (r.reader.warnings)
        return Error(ErrorCode::Unreadable, "is damaged");
    if (png_get_interlace_type(r.png, r.info) == PNG_INTERLACE_NONE) {
        if (png_get_image_width(r.png, r.info) != shape.width || png_get_image_height(r.png, r.info) != shape.height ||
            png_get_channels(r.png, r.info) != shape.channels)
            return Error(ErrorCode::Unreadable, "cannot be decoded as PNG at the size it was measured");
        return InflatePngRows(source.data, shape, feed);
    }
    const int passes = png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    if (png_get_image_width(r.png, r.info) != shape.width || png_get_image_height(r.png, r.info) != shape.height ||
        png_get_channels(r.png, r.info) != shape.channels)
        return Error(ErrorCode::Unreadable, "cannot be decoded as PNG at the size it was measured");
    // Each pass adds to every row: all of them are held.
    if (feed.Following(0) < shape.height || !feed.Room(shape.height))
        return Error(ErrorCode::Unsupported, "cannot be decoded a few rows at a time (interlaced)");
    for (int pass = 0; pass < passes; ++pass)
        for (unsigned y = 0; y < shape.height; ++y) {
            png_read_row(r.png, feed.Row(y), nullptr);
            // An interlaced picture's rows are final only in the last pass.
            if (pass + 1 == passes && !feed.Rows(y + 1, shape.height))
                return Error::Cancelled();
        }
    png_read_end(r.png, nullptr);
    if (r.reader.warnings)
        return Error(ErrorCode::Unreadable, "is damaged");
    return {};
}

} // namespace imaging
