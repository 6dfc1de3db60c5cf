#include "png_inflate.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include "png_chunks.h"

namespace imaging {
namespace {

// Output is inflated a piece at a time, each piece's rows unfiltered and
// handed on before the next: the inflater keeps the window it copies from
// itself, as each piece goes over the one before.
constexpr size_t kOutputPiece = 256 << 10;

// The IDAT chunks' data, in order: false when a chunk runs past the file,
// a CRC is wrong, the IDAT chunks are not together, or a critical chunk
// follows them that libpng would refuse.
bool IdatPieces(const std::vector<unsigned char>& png, std::vector<std::pair<const unsigned char*, uint32_t>>& pieces)
{
    bool seen = false, ended = false;
    const PngWalk walk = WalkPngChunks(png.data(), png.size(), [&](const PngChunk& chunk) {
        if (crc32_gzip_refl(0, chunk.type, 4 + uint64_t(chunk.length)) != Be32(chunk.Data() + chunk.length))
            return false;
        if (chunk.Is("IDAT")) {
            if (ended)
                return false;
            seen = true;
            if (chunk.length)
                pieces.emplace_back(chunk.Data(), chunk.length);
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

// Undoes one row's filter from `in` into `out`; `prior` is the row above as
// unfiltered (zeros above the first). The pixel's size is fixed here, so
// that the left pixel stays in registers.
template <int Bpp>
bool UnfilterRow(int filter, const uint8_t* in, const uint8_t* prior, uint8_t* out, size_t bytes)
{
    uint8_t left[Bpp] = {}, upLeft[Bpp] = {};
    switch (filter) {
    case 0:
        std::memcpy(out, in, bytes);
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

Error InflatePngRows(const std::vector<unsigned char>& png, const RowShape& shape, RowFeed& feed)
try {
    const Error damaged(ErrorCode::Unreadable, "cannot be decoded as PNG");
    std::vector<std::pair<const unsigned char*, uint32_t>> pieces;
    if (!IdatPieces(png, pieces))
        return damaged;
    const size_t rowBytes = shape.RowBytes(), stride = rowBytes + 1;
    // The inflater counts its output in 32 bits.
    if (stride * shape.height > UINT32_MAX)
        return Error(ErrorCode::Unsupported, "is too large to be inflated on this road");
    // The filtered rows (a filter byte before each) are inflated a piece at
    // a time into a buffer of their own, and each whole row is unfiltered
    // into its place as soon as it is there, so that the encoder can start
    // at once.
    std::vector<uint8_t> filtered(std::max(kOutputPiece, stride));
    auto inflater = std::make_unique<inflate_state>();
    isal_inflate_init(inflater.get());
    inflater->crc_flag = ISAL_ZLIB; // the header and the Adler-32 are checked too
    const std::vector<uint8_t> zeros(rowBytes);
    size_t piece = 0, held = 0; // `held`: bytes inflated, not yet unfiltered
    unsigned done = 0;
    while (inflater->block_state != ISAL_BLOCK_FINISH) {
        if (inflater->avail_in == 0) {
            if (piece == pieces.size())
                return damaged; // the stream stops short
            inflater->next_in = const_cast<uint8_t*>(pieces[piece].first);
            inflater->avail_in = pieces[piece].second;
            ++piece;
        }
        inflater->next_out = filtered.data() + held;
        inflater->avail_out = uint32_t(filtered.size() - held);
        const uint32_t inBefore = inflater->avail_in, outBefore = inflater->avail_out;
        if (isal_inflate(inflater.get()) != ISAL_DECOMP_OK)
            return damaged;
        if (inflater->avail_in == inBefore && inflater->avail_out == outBefore &&
            inflater->block_state != ISAL_BLOCK_FINISH)
            return damaged; // stuck: never loop on data the inflater will not take
        held = filtered.size() - inflater->avail_out;
        size_t at = 0;
        for (; held - at >= stride; at += stride, ++done) {
            if (done == shape.height)
                return damaged; // more than the picture's rows
            if (!feed.Room(done + 1))
                return Error::Cancelled();
            const uint8_t* in = filtered.data() + at;
            if (!Unfilter(in[0], in + 1, done ? feed.Row(done - 1) : zeros.data(), feed.Row(done), rowBytes,
                          shape.channels))
                return damaged;
            // A row is handed on (and may be changed, laid on white) only once
            // the row below no longer needs it as it was decoded.
            if (!feed.Rows(done, shape.height))
                return Error::Cancelled();
        }
        held -= at;
        std::memmove(filtered.data(), filtered.data() + at, held);
    }
    // The whole stream must make exactly the picture's rows, and be the last data.
    if (done != shape.height || held != 0 || inflater->avail_in != 0 || piece != pieces.size())
        return damaged;
    if (!feed.Rows(shape.height, shape.height))
        return Error::Cancelled();
    return {};
} catch (const std::bad_alloc&) {
    return Error(ErrorCode::TooLarge, "cannot be decoded: out of memory");
}

} // namespace imaging
