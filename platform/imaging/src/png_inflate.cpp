#include "png_inflate.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include <libdeflate.h>

#include "png_chunks.h"

namespace imaging {
namespace {

// The zlib stream of every IDAT chunk, in order: false when a chunk runs
// past the file, a CRC is wrong, the IDAT chunks are not together, or a
// critical chunk follows them that libpng would refuse.
bool IdatStream(const std::vector<unsigned char>& png, std::vector<unsigned char>& stream)
{
    bool seen = false, ended = false;
    stream.reserve(png.size()); // pages past the stream are never touched
    const PngWalk walk = WalkPngChunks(png.data(), png.size(), [&](const PngChunk& chunk) {
        if (libdeflate_crc32(0, chunk.type, 4 + size_t(chunk.length)) != PngBe32(chunk.Data() + chunk.length))
            return false;
        if (chunk.Is("IDAT")) {
            if (ended)
                return false;
            seen = true;
            stream.insert(stream.end(), chunk.Data(), chunk.Data() + chunk.length);
            return true;
        }
        if (seen)
            ended = true;
        // Critical chunks after the data: libpng knows none but IEND.
        return chunk.Is("IEND") || !ended || (chunk.type[0] & 0x20) != 0;
    });
    return walk == PngWalk::Ended && seen;
}

uint8_t Paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes one row's filter from `in` into `out`, which may lie before `in`
// in the same buffer; `prior` is the row above as unfiltered (zeros above
// the first). Each byte is read before any byte at or after it is written.
// The pixel's size is fixed here, so that the left pixel stays in registers.
template <int Bpp>
bool UnfilterRow(int filter, const uint8_t* in, const uint8_t* prior, uint8_t* out, size_t bytes)
{
    uint8_t left[Bpp] = {}, upLeft[Bpp] = {};
    switch (filter) {
    case 0:
        std::memmove(out, in, bytes);
        return true;
    case 1:
        for (size_t i = 0; i < bytes; i += Bpp)
            for (int c = 0; c < Bpp; ++c)
                out[i + c] = left[c] = uint8_t(in[i + c] + left[c]);
        return true;
    case 2:
        for (size_t i = 0; i < bytes; ++i)
            out[i] = uint8_t(in[i] + prior[i]);
        return true;
    case 3:
        for (size_t i = 0; i < bytes; i += Bpp)
            for (int c = 0; c < Bpp; ++c)
                out[i + c] = left[c] = uint8_t(in[i + c] + ((left[c] + prior[i + c]) >> 1));
        return true;
    case 4:
        for (size_t i = 0; i < bytes; i += Bpp)
            for (int c = 0; c < Bpp; ++c) {
                const uint8_t up = prior[i + c];
                out[i + c] = left[c] = uint8_t(in[i + c] + Paeth(left[c], up, upLeft[c]));
                upLeft[c] = up;
            }
        return true;
    default:
        return false;
    }
}

bool Unfilter(int filter, const uint8_t* in, const uint8_t* prior, uint8_t* out, size_t bytes, int bpp)
{
    switch (bpp) {
    case 1:
        return UnfilterRow<1>(filter, in, prior, out, bytes);
    case 2:
        return UnfilterRow<2>(filter, in, prior, out, bytes);
    case 3:
        return UnfilterRow<3>(filter, in, prior, out, bytes);
    default:
        return UnfilterRow<4>(filter, in, prior, out, bytes);
    }
}

} // namespace

Error InflatePngRows(const std::vector<unsigned char>& png, RowFeed& feed, PhotoPixels& pixels)
try {
    const Error damaged(ErrorCode::Unreadable, "cannot be decoded as PNG");
    std::vector<unsigned char> stream;
    if (!IdatStream(png, stream))
        return damaged;
    const size_t rowBytes = size_t(pixels.width) * pixels.channels;
    const size_t pictureSize = rowBytes * pixels.height, size = pictureSize + pixels.height;
    // The filtered rows (a filter byte before each) are inflated into the
    // pixels themselves and unfiltered in place, each row moving up to its
    // place: the space was reserved with the pixels, so they do not move
    // while the encoder reads the rows done.
    if (pixels.samples.capacity() < size || pixels.samples.size() != pictureSize)
        return Error(ErrorCode::Unreadable, "cannot be decoded as PNG into pixels not prepared for it");
    pixels.samples.resize(size);
    const struct Trim {
        std::vector<uint8_t>& samples;
        size_t size;
        ~Trim() { samples.resize(size); }
    } trim{pixels.samples, pictureSize};
    uint8_t* const samples = pixels.samples.data();
    std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> inflater(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (!inflater)
        throw std::bad_alloc();
    // The whole stream must make exactly the picture's rows, no more.
    size_t used = 0, made = 0;
    const bool whole = libdeflate_zlib_decompress_ex(inflater.get(), stream.data(), stream.size(), samples, size, &used,
                                                     &made) == LIBDEFLATE_SUCCESS &&
                       used == stream.size() && made == size;
    stream = {};
    if (!whole)
        return damaged;
    const std::vector<uint8_t> zeros(rowBytes);
    for (unsigned y = 0; y < pixels.height; ++y) {
        const uint8_t* in = samples + (rowBytes + 1) * y;
        uint8_t* out = samples + rowBytes * y;
        if (!Unfilter(in[0], in + 1, y ? out - rowBytes : zeros.data(), out, rowBytes, pixels.channels))
            return damaged;
        // A row is handed on (and may be changed, laid on white) only once
        // the row below no longer needs it as it was decoded.
        if (!feed.Rows(y, pixels.height))
            return Error::Cancelled();
    }
    if (!feed.Rows(pixels.height, pixels.height))
        return Error::Cancelled();
    return {};
} catch (const std::bad_alloc&) {
    return Error(ErrorCode::TooLarge, "cannot be decoded: out of memory");
}

} // namespace imaging
