// A plain PNG's rows as the photo road decodes them: every filter at every
// pixel size gives libpng's pixels, each row final when it is handed on
// (also when only two rows are held at a time), and damaged data (a wrong CRC, a broken stream, too little or too much
// data, an unknown filter) fails instead of giving a picture.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "photo_source.h"

namespace test {
namespace {

using Bytes = std::vector<unsigned char>;

void PutBe32(Bytes& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

void PutChunk(Bytes& png, const char* type, const Bytes& data)
{
    PutBe32(png, uint32_t(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBe32(png, uint32_t(crc32(0, png.data() + start, uInt(png.size() - start))));
}

Bytes Compress(const Bytes& raw)
{
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, raw.data(), uLong(raw.size()), 6), Z_OK);
    out.resize(size);
    return out;
}

// An 8-bit PNG of `channels` samples a pixel from `raw` (each row its
// filter byte, then its bytes), its zlib stream split over IDAT chunks of
// `piece` bytes.
Bytes MakePng(unsigned width, unsigned height, int channels, const Bytes& stream, size_t piece = 100,
              const char* trailer = nullptr)
{
    static const int kColourType[] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                      PNG_COLOR_TYPE_RGB_ALPHA};
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBe32(header, width);
    PutBe32(header, height);
    header.insert(header.end(), {8, static_cast<unsigned char>(kColourType[channels]), 0, 0, 0});
    PutChunk(png, "IHDR", header);
    for (size_t at = 0; at < stream.size(); at += piece)
        PutChunk(png, "IDAT",
                 Bytes(stream.begin() + long(at), stream.begin() + long(std::min(stream.size(), at + piece))));
    if (trailer)
        PutChunk(png, trailer, {1, 2, 3});
    PutChunk(png, "IEND", {});
    return png;
}

// Rows of small varied bytes, each of the five filters in turn, Paeth
// after an unfiltered row: its three neighbours often tie, as its choices need.
Bytes FilteredRows(unsigned width, unsigned height, int channels)
{
    static const unsigned char kFilters[] = {0, 4, 1, 2, 3};
    Bytes raw;
    uint32_t seed = 12345;
    for (unsigned y = 0; y < height; ++y) {
        raw.push_back(kFilters[y % 5]);
        for (unsigned i = 0; i < width * unsigned(channels); ++i) {
            seed = seed * 1103515245 + 12345;
            const int v = int(seed >> 16 & 0xFF) % 3;
            // Paeth's rows mostly keep what it predicts, so its neighbours stay small.
            raw.push_back(static_cast<unsigned char>(kFilters[y % 5] == 4 ? (v == 0) * 2 : v * 2));
        }
    }
    return raw;
}

// libpng's own pixels of the file, in its channel layout; empty when it refuses it.
Bytes LibpngPixels(const Bytes& png, int channels)
{
    static const png_uint_32 kFormat[] = {0, PNG_FORMAT_GRAY, PNG_FORMAT_GA, PNG_FORMAT_RGB, PNG_FORMAT_RGBA};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return {};
    image.format = kFormat[channels];
    Bytes pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    return pixels;
}

// Copies each row as it is handed on, then scribbles over it: a decoder
// that still reads a row it handed on gives other pixels. With `held`
// rows of room, row y's room is that of row y - held: a decoder that
// writes a row before the room is free overwrites one not handed on yet.
class ScribblingFeed final : public imaging::RowFeed {
public:
    ScribblingFeed(const imaging::RowShape& shape, unsigned held)
        : m_rowBytes(shape.RowBytes()), m_held(held ? held : shape.height), m_room(m_rowBytes * m_held)
    {
    }
    uint8_t* Row(unsigned y) override { return m_room.data() + m_rowBytes * (y % m_held); }
    unsigned Following(unsigned y) override { return m_held - y % m_held; }
    bool Room(unsigned end) override
    {
        EXPECT_LE(end, m_done + m_held) << "a row written over one not handed on";
        return true;
    }
    bool Rows(unsigned done, unsigned total) override
    {
        EXPECT_GE(done, m_done);
        EXPECT_LE(done, total);
        for (; m_done < done; ++m_done) {
            uint8_t* row = Row(m_done);
            seen.insert(seen.end(), row, row + m_rowBytes);
            std::memset(row, 0xA5, m_rowBytes);
        }
        return true;
    }
    Bytes seen;

private:
    const size_t m_rowBytes;
    const unsigned m_held;
    imaging::PixelBuffer m_room;
    unsigned m_done = 0;
};

// Opens and decodes `png` on the road, into `held` rows of room (0: the
// whole picture): the rows handed on, or the error.
imaging::Error Decode(Bytes png, Bytes& rows, unsigned held = 0)
{
    imaging::Picture picture;
    if (imaging::Error notPlain = imaging::OpenPhoto(png, "PNG", picture))
        return notPlain;
    ScribblingFeed feed(imaging::DecodedShape(*picture.photo, 8), held);
    imaging::Error error = imaging::DecodePhoto(*picture.photo, 8, feed);
    rows = feed.seen;
    return error;
}

TEST(PngRows, EveryFilterAtEveryPixelSizeGivesLibpngsPixels)
{
    for (int channels = 1; channels <= 4; ++channels)
        // The largest is inflated in several pieces, rows handed on (and
        // scribbled over) between them while the inflater goes on.
        for (const auto& [width, height] : {std::pair<unsigned, unsigned>{37, 11}, {1, 6}, {300, 5}, {1500, 120}}) {
            SCOPED_TRACE(std::to_string(channels) + " channels, " + std::to_string(width) + " x " +
                         std::to_string(height));
            const Bytes png = MakePng(width, height, channels, Compress(FilteredRows(width, height, channels)));
            const Bytes expected = LibpngPixels(png, channels);
            ASSERT_FALSE(expected.empty());
            // The whole picture held, or two rows: the one decoded and the one above it.
            for (const unsigned held : {0u, 2u}) {
                Bytes rows;
                ASSERT_FALSE(Decode(png, rows, held));
                EXPECT_TRUE(rows == expected) << held << " rows held";
            }
        }
}

TEST(PngRows, DamagedDataFailsWhereLibpngDoes)
{
    const unsigned width = 37, height = 11;
    const Bytes raw = FilteredRows(width, height, 3), stream = Compress(raw);
    const Bytes good = MakePng(width, height, 3, stream);
    Bytes wrongCrc = good;
    wrongCrc[8 + 25 + 8 + 50] ^= 1; // inside the first IDAT's data
    Bytes brokenStream = stream;
    brokenStream[stream.size() / 2] ^= 0x10;
    Bytes unknownFilter = raw;
    unknownFilter[(width * 3 + 1) * 4] = 5;
    Bytes extra = raw;
    extra.insert(extra.end(), width * 3 + 1, 0);
    const struct {
        const char* name;
        Bytes png;
    } cases[] = {
        {"a wrong CRC", wrongCrc},
        {"a broken stream", MakePng(width, height, 3, brokenStream)},
        {"a cut stream", MakePng(width, height, 3, Bytes(stream.begin(), stream.end() - 40))},
        {"too few rows", MakePng(width, height, 3, Compress(Bytes(raw.begin(), raw.end() - long(width) * 3 - 1)))},
        {"too many rows", MakePng(width, height, 3, Compress(extra))},
        {"an unknown filter", MakePng(width, height, 3, Compress(unknownFilter))},
        {"an unknown critical chunk after the data", MakePng(width, height, 3, stream, 100, "CRIT")},
        {"data after the stream", MakePng(width, height, 3, stream, 100, "IDAT")},
    };
    Bytes rows;
    ASSERT_FALSE(Decode(good, rows));
    ASSERT_FALSE(Decode(MakePng(width, height, 3, stream, 100, "abCd"), rows)); // ancillary chunks pass
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Decode(c.png, rows));
    }
}

} // namespace
} // namespace test
