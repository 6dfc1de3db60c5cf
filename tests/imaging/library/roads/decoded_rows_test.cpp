// The photo road touches a picture's memory only as its decoder writes the
// rows: a file that claims a large picture but holds far fewer rows costs
// those rows before it fails, not the whole picture. Each is decoded in a
// child process whose own accounting gives its peak.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "fixtures.h"
#include "peak_memory.h"
#include "photo_source.h"
#include "support.h"

namespace test {
namespace {

class EveryRow final : public imaging::PixelsFeed {
public:
    using PixelsFeed::PixelsFeed;
    bool Rows(unsigned, unsigned) override { return true; }
};

// Opens `file` of MagickCore's `coder` on the road and decodes it whole, in
// a child: what the decode said, and what it cost.
std::optional<PeakUse> DecodeInChild(Bytes file, const std::string& coder)
{
    return MeasurePeakInChild([&] {
        imaging::Picture picture;
        if (imaging::OpenPhoto(file, coder, picture))
            return std::string("not opened");
        imaging::PhotoPixels pixels;
        if (imaging::Error error = imaging::PreparePixels(*picture.photo, 8, pixels))
            return error.Reason();
        EveryRow feed(pixels);
        const imaging::Error error = imaging::DecodePhoto(*picture.photo, 8, feed);
        return error ? error.Reason() : std::string("decoded");
    });
}

// A baseline gray JPEG of `width` x `height`: a gradient with fine stripes.
Bytes GrayJpeg(unsigned width, unsigned height)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &memory, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(width);
    while (info.next_scanline < height) {
        for (unsigned x = 0; x < width; ++x)
            row[x] = JSAMPLE((x / 3 + info.next_scanline / 5) % 200 + (x % 4 == 0 ? 40 : 0));
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    Bytes jpeg(memory, memory + size);
    jpeg_destroy_compress(&info);
    std::free(memory);
    return jpeg;
}

TEST(DecodedRows, AFileHoldingFewRowsCostsOnlyThoseRows)
{
    // 6000 x 6000 RGB (103 MB) whose data ends after 1,200 rows.
    const Bytes png = MakeRgbPng(6000, 6000, Deflate(NoisyRows(6000, 1200)));
    // 6000 x 12000 gray (69 MB) cut at a fifth of its length, its end
    // marker put back after the cut.
    Bytes jpeg = GrayJpeg(6000, 12000);
    jpeg.resize(jpeg.size() / 5);
    jpeg.insert(jpeg.end(), {0xFF, 0xD9});
    const struct {
        const char* name;
        Bytes file;
        const char* coder;
        long pictureKb;
    } cases[] = {
        {"png", png, "PNG", 6000L * 6000 * 3 / 1024},
        {"jpeg", jpeg, "JPEG", 6000L * 12000 / 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto peak = DecodeInChild(c.file, c.coder);
        ASSERT_TRUE(peak.has_value()) << "the decode died";
        std::printf("%s: %ld kB of %ld kB, %s\n", c.name, peak->growthKb, c.pictureKb, peak->outcome.c_str());
        EXPECT_NE(peak->outcome, "not opened");
        EXPECT_NE(peak->outcome, "decoded");
        // Less than half the picture: the rows there are, and the decoder's own.
        EXPECT_LT(peak->growthKb, c.pictureKb / 2 * kPeakAllowance) << peak->outcome;
    }
}

} // namespace
} // namespace test
