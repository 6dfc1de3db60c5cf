// Pictures an image control loads from an address or a file: anything larger
// than a control could show is refused before it is decoded, in bytes and in
// pixels, so that an address like file:///dev/zero or a small file claiming
// a huge picture costs next to nothing.

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "peak_memory.h"
#include "temp_dir.h"
#include "uikit/async_bitmap.h"

namespace {

void BigEndian(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char(value >> shift & 0xFF));
}

void Chunk(std::string& png, const char* type, const std::string& data)
{
    BigEndian(png, uint32_t(data.size()));
    const std::string typed = std::string(type, 4) + data;
    png += typed;
    BigEndian(png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

// A grey PNG of `width` x `height` pixels, every row the same: a few
// kilobytes per megapixel.
std::string GreyPng(uint32_t width, uint32_t height)
{
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    BigEndian(header, width);
    BigEndian(header, height);
    header += std::string("\x08\x00\x00\x00\x00", 5); // 8-bit grey
    Chunk(png, "IHDR", header);
    z_stream stream{};
    deflateInit(&stream, 9);
    std::vector<unsigned char> row(width + 1, 0);
    std::vector<unsigned char> out(1 << 16);
    std::string compressed;
    for (uint32_t y = 0; y <= height; ++y) {
        stream.next_in = row.data();
        stream.avail_in = y < height ? uInt(row.size()) : 0;
        do {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            deflate(&stream, y < height ? Z_NO_FLUSH : Z_FINISH);
            compressed.append(reinterpret_cast<char*>(out.data()), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    Chunk(png, "IDAT", compressed);
    Chunk(png, "IEND", "");
    return png;
}

TEST(AsyncBitmap, PicturesBeyondWhatAControlShowsAreRefusedBeforeDecoding)
{
    TempDir t;
    t.Put("avatar.png", GreyPng(96, 96));
    t.Put("huge.png", GreyPng(6000, 6000));
    struct Case {
        const char* name;
        std::string path;
        bool loads;
    } cases[] = {
        {"avatar", t.File("avatar.png"), true},
        {"endless", "/dev/zero", false},
        {"36 megapixels", t.File("huge.png"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto peak = MeasurePeakInChild([&] {
            SOUI::CASyncBitmap bitmap;
            const bool loaded = bitmap.LoadFromFile(WidePath(c.path), bitmap.NextGeneration());
            SOUI::SBitmap* picture = bitmap.GetBitmap();
            const std::string outcome = loaded && picture ? std::to_string(picture->Width()) : "refused";
            if (picture)
                picture->Release();
            return outcome;
        });
        ASSERT_TRUE(peak.has_value());
        EXPECT_EQ(peak->outcome, c.loads ? "96" : "refused");
        EXPECT_LT(peak->growthKb, (48 << 10) * kPeakAllowance);
    }
}

TEST(AsyncBitmap, ABodyFromAnAddressIsCappedToo)
{
    const std::string huge = GreyPng(6000, 6000);
    SOUI::CASyncBitmap bitmap;
    bitmap.LoadFromMemory(huge, bitmap.NextGeneration());
    SOUI::SBitmap* picture = bitmap.GetBitmap();
    EXPECT_EQ(picture, nullptr);
    if (picture)
        picture->Release();
    const std::string endless(64 << 20, '\0');
    bitmap.LoadFromMemory(endless, bitmap.NextGeneration());
    EXPECT_EQ(bitmap.GetBitmap(), nullptr);
}

} // namespace
