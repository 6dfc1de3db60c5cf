// HEVC pictures written into JPEG by the direct road (tiles decoded by
// libavcodec or libde265, their samples straight into libjpeg) against
// libheif's road (libheif's assembly and colour conversion, libjpeg's
// conversion back): the same picture within a small difference, for single
// pictures and grids, 8 and 10 bits, every turn, tiles cropped at odd
// sides; the two decoders' JPEGs the same to the byte. Files the road does
// not take still convert through libheif.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <libde265/de265.h>
#include <libheif/heif.h>

#include "heif_direct.h"
#include "heif_grid.h"
#include "heif_reader.h"
#include "heif_tamper.h"
#include "hevc_avcodec.h"
#include "hevc_decoder.h"
#include "hevc_jpeg.h"
#include "picture.h"
#include "progress_relay.h"
#include "roads.h"
#include "support.h"

namespace test {
namespace {

struct Difference {
    int largest = 255;       // of one sample
    double worstBlock = 255; // the largest mean of an 8 x 8 block's samples
    double mean = 255;
};

Difference Compare(const Pixels& a, const Pixels& b)
{
    Difference d;
    if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size() || a.rgb.empty())
        return d;
    d.largest = 0;
    d.worstBlock = 0;
    double sum = 0;
    constexpr size_t kBlock = 8;
    for (size_t top = 0; top < a.height; top += kBlock)
        for (size_t left = 0; left < a.width; left += kBlock) {
            double block = 0;
            size_t count = 0;
            for (size_t y = top; y < std::min(top + kBlock, a.height); ++y)
                for (size_t i = (y * a.width + left) * 3; i < (y * a.width + std::min(left + kBlock, a.width)) * 3;
                     ++i, ++count) {
                    const int delta = std::abs(int(a.rgb[i]) - int(b.rgb[i]));
                    d.largest = std::max(d.largest, delta);
                    block += delta;
                }
            sum += block;
            d.worstBlock = std::max(d.worstBlock, block / double(count));
        }
    d.mean = sum / double(a.rgb.size());
    return d;
}

// Writes `file` into `target` by the direct road; false when the road does
// not take it.
bool WriteDirect(const Bytes& file, const std::string& target, std::string& error)
{
    imaging::Picture picture;
    imaging::ProgressRelay relay;
    if (imaging::Error failed = imaging::ReadHeif(file.data(), file.size(), false, relay, picture)) {
        error = failed.Message("the file");
        return false;
    }
    imaging::JpegTarget jpeg;
    jpeg.quality = 90; // as Convert asks
    jpeg.path = target;
    jpeg.mode = 0644;
    if (!imaging::DirectRoadDeclines(picture).empty())
        return false;
    if (imaging::Error failed = imaging::WriteHeifJpeg(picture, jpeg, relay))
        error = failed.Message("the file");
    return true;
}

// libheif's road for the same file.
Pixels ThroughLibheif(const std::string& photo, const std::string& target)
{
    const imaging::RoadPolicyScope off({.direct = false});
    const Outcome outcome = Convert(photo, target, As("JPG"));
    Pixels pixels;
    if (!outcome.ok) {
        pixels.error = outcome.error;
        return pixels;
    }
    return DecodePixels(ReadFile(target), "JPG");
}

// Two conversions of one lossy read, JPEG against PNG.
constexpr double kMeanAfterJpeg = 2.0;

Bytes Grid(size_t width, size_t height, unsigned tile, int orientation, int bits)
{
    const Pixels source = DecodePixels(MakePicture("PNG", width, height), "PNG");
    testsupport::HeifGridOptions options;
    options.tileWidth = options.tileHeight = tile;
    options.quality = 90;
    options.exifOrientation = orientation;
    options.rotationProperty = orientation != 1;
    options.bits = bits;
    options.icc = testsupport::SrgbProfile();
    const std::string file = testsupport::WriteHeifGrid(source.rgb.data(), source.width, source.height, options);
    return Bytes(file.begin(), file.end());
}

TEST(HevcDirectRoad, WritesWhatLibheifsRoadWritesWithinASmallDifference)
{
    // The roads differ by rounding: libheif's goes through 8-bit RGB and
    // back, so a sample moves by a level or two there, and JPEG's
    // quantisation of inputs that differ by a level can move it a few more.
    // A tile out of place, a wrong turn or a chroma plane a pixel off moves
    // samples by tens of levels. At 10 bits libheif's road goes through a
    // 16-bit picture that MagickCore writes 4:4:4, so the marked corner's
    // sharp colour edge differs by the subsampling alone: there the means
    // of 8 x 8 blocks are held instead.
    constexpr int kLargest = 12;
    constexpr double kMean = 1.0, kWideBlock = 20, kWideMean = 1.5;
    const struct {
        const char* name;
        std::function<Bytes()> make;
        size_t width, height; // upright
        bool wide;
    } cases[] = {
        {"single, odd sides", [] { return MakeHeif("HEVC", 301, 203, 8, 1); }, 301, 203, false},
        {"single, upside down", [] { return MakeHeif("HEVC", 301, 203, 8, 3); }, 301, 203, false},
        {"single, portrait", [] { return MakeHeif("HEVC", 301, 203, 8, 6); }, 203, 301, false},
        {"single, portrait the other way", [] { return MakeHeif("HEVC", 301, 203, 8, 8); }, 203, 301, false},
        {"single, 10-bit", [] { return MakeHeif("HEVC", 301, 203, 10, 1); }, 301, 203, true},
        {"single, 10-bit portrait", [] { return MakeHeif("HEVC", 301, 203, 10, 6); }, 203, 301, true},
        {"grid, last tiles cropped", [] { return Grid(300, 200, 128, 1, 8); }, 300, 200, false},
        {"grid, odd sides", [] { return Grid(301, 201, 64, 1, 8); }, 301, 201, false},
        {"grid, upside down", [] { return Grid(301, 201, 64, 3, 8); }, 301, 201, false},
        {"grid, portrait", [] { return Grid(301, 201, 64, 6, 8); }, 201, 301, false},
        {"grid, portrait the other way", [] { return Grid(301, 201, 64, 8, 8); }, 201, 301, false},
        {"grid, 10-bit", [] { return Grid(301, 201, 64, 1, 10); }, 301, 201, true},
        {"grid, 10-bit portrait", [] { return Grid(301, 201, 64, 8, 10); }, 201, 301, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = c.make();
        ASSERT_FALSE(file.empty());
        const std::string folder = NewFolder("direct");
        const std::string photo = folder + "/photo.heic", direct = folder + "/direct.jpg";
        WriteFile(photo, file);
        std::string error;
        ASSERT_TRUE(WriteDirect(file, direct, error)) << "not taken";
        ASSERT_EQ(error, "");
        // HEVC decoding is exact: libde265's samples are libavcodec's.
        const std::string byLibde265 = folder + "/libde265.jpg";
        {
            const imaging::RoadPolicyScope off({.avcodec = false});
            ASSERT_TRUE(WriteDirect(file, byLibde265, error)) << "not taken";
            ASSERT_EQ(error, "");
        }
        EXPECT_EQ(ReadFile(direct), ReadFile(byLibde265));
        const Pixels theirs = ThroughLibheif(photo, folder + "/libheif.jpg");
        ASSERT_EQ(theirs.error, "");
        for (const std::string& road : {direct, byLibde265}) {
            SCOPED_TRACE(road);
            const Pixels ours = DecodePixels(ReadFile(road), "JPG");
            EXPECT_EQ(ours.width, c.width);
            EXPECT_EQ(ours.height, c.height);
            const Difference d = Compare(ours, theirs);
            if (c.wide) {
                EXPECT_LE(d.worstBlock, kWideBlock);
                EXPECT_LT(d.mean, kWideMean);
            } else {
                EXPECT_LE(d.largest, kLargest);
                EXPECT_LT(d.mean, kMean);
            }
        }
    }
}

// The coded stream of a picture of `width` x `height` pixels at `bits`.
std::vector<uint8_t> CodedPicture(size_t width, size_t height, int bits)
{
    const Pixels source = DecodePixels(MakePicture("PNG", width, height), "PNG");
    std::string file;
    if (bits == 8) {
        file = testsupport::WriteHeifPicture(source.rgb.data(), width, height, 90);
    } else {
        std::vector<uint16_t> wide(source.rgb.begin(), source.rgb.end());
        for (uint16_t& v : wide)
            v = uint16_t(v * 257);
        file = testsupport::WriteHeifPicture(wide.data(), width, height, bits, 90);
    }
    const std::string stream = testsupport::HevcStream(file);
    return std::vector<uint8_t>(stream.begin(), stream.end());
}

TEST(HevcDirectRoad, LibavcodecDecodesLibde265sSamples)
{
    // Odd sides: the coded picture is larger, cropped by its parameters.
    for (const int bits : {8, 10}) {
        SCOPED_TRACE(bits);
        std::vector<uint8_t> stream = CodedPicture(97, 61, bits);
        imaging::AvHevcPicture av;
        const imaging::Error why = imaging::DecodeHevcAv(stream, 0, 1 << 20, av);
        ASSERT_FALSE(why) << why.Reason();
        imaging::HevcContext context;
        const de265_image* picture = nullptr;
        const imaging::Error failure = imaging::DecodeHevc(stream, 0, true, context, picture);
        ASSERT_NE(picture, nullptr) << failure.Reason();
        ASSERT_EQ(av.width, de265_get_image_width(picture, 0));
        ASSERT_EQ(av.height, de265_get_image_height(picture, 0));
        ASSERT_GE(av.width, 97); // the encoder codes whole pairs of pixels
        ASSERT_EQ(av.bits, bits);
        const size_t sample = bits > 8 ? 2 : 1;
        for (int c = 0; c < 3; ++c) {
            int stride = 0;
            const uint8_t* plane = de265_get_image_plane(picture, c, &stride);
            const int width = de265_get_image_width(picture, c), height = de265_get_image_height(picture, c);
            for (int y = 0; y < height; ++y)
                ASSERT_EQ(std::memcmp(av.plane[c] + y * av.stride[c], plane + y * stride, size_t(width) * sample), 0)
                    << "plane " << c << ", row " << y;
        }
    }
}

TEST(HevcDirectRoad, LibavcodecRefusesLargePicturesAndSurvivesDamage)
{
    const Pixels source = DecodePixels(MakePicture("PNG", 64, 64), "PNG");
    const std::string file = testsupport::WriteHeifPicture(source.rgb.data(), 64, 64);
    imaging::AvHevcPicture av;
    {
        // Its coded data says 8192 x 8192: refused before the decoder
        // allocates it.
        const std::string lie = testsupport::HevcStream(testsupport::WithCodedSize(file, 8192, 8192));
        const imaging::Error why = imaging::DecodeHevcAv(std::vector<uint8_t>(lie.begin(), lie.end()), 0, 1 << 20, av);
        EXPECT_NE(why.Reason().find("larger"), std::string::npos) << why.Reason();
    }
    {
        const imaging::RoadPolicyScope off({.avcodec = false});
        const imaging::Error why = imaging::DecodeHevcAv(CodedPicture(64, 64, 8), 0, 1 << 20, av);
        EXPECT_EQ(why.Reason(), "libavcodec is switched off");
    }
    // Cut short, or with bytes changed all over the coded data: a picture
    // of the stream's size or a refusal, never a crash.
    const std::vector<uint8_t> sound = CodedPicture(64, 64, 8);
    for (size_t cut = 1; cut < sound.size(); cut += sound.size() / 13 + 1) {
        std::vector<uint8_t> shorter(sound.begin(), sound.begin() + std::ptrdiff_t(cut));
        imaging::AvHevcPicture picture;
        if (!imaging::DecodeHevcAv(shorter, 0, 1 << 20, picture)) {
            EXPECT_EQ(picture.width, 64);
        }
    }
    for (size_t step = 7; step < 60; step += 13) {
        std::vector<uint8_t> damaged = sound;
        for (size_t i = 40; i < damaged.size(); i += step)
            damaged[i] ^= 0x5a;
        imaging::AvHevcPicture picture;
        if (!imaging::DecodeHevcAv(damaged, step % 2 ? 2 : 0, 1 << 20, picture)) {
            EXPECT_EQ(picture.width, 64);
        }
    }
}

TEST(HevcDirectRoad, FilesItDoesNotTakeConvertThroughLibheif)
{
    // Mirrored pictures ('imir' beside 'irot'), alpha, and AV1: libheif
    // makes them upright and flattens them; a JPEG of them shows what a
    // PNG of the same read shows.
    const struct {
        const char* name;
        Bytes file;
        size_t width, height;
    } cases[] = {
        {"mirrored", MakeHeif("HEVC", 121, 83, 8, 2), 121, 83},
        {"mirrored and turned", MakeHeif("HEVC", 121, 83, 8, 5), 83, 121},
        {"mirrored and turned the other way", MakeHeif("HEVC", 121, 83, 8, 7), 83, 121},
        {"with alpha", HeifWithAlpha(121, 83), 121, 83},
        {"AV1", MakeHeif("AV1", 121, 83), 121, 83},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.empty());
        const std::string folder = NewFolder("libheif");
        const std::string photo = folder + "/photo.heic";
        WriteFile(photo, c.file);
        std::string error;
        EXPECT_FALSE(WriteDirect(c.file, folder + "/direct.jpg", error));
        EXPECT_EQ(error, "");
        const Outcome jpg = Convert(photo, folder + "/out.jpg", As("JPG"));
        const Outcome png = Convert(photo, folder + "/out.png", As("PNG"));
        ASSERT_TRUE(jpg.ok && png.ok) << jpg.error << png.error;
        const Pixels fromJpg = DecodePixels(ReadFile(folder + "/out.jpg"), "JPG");
        const Pixels fromPng = DecodePixels(ReadFile(folder + "/out.png"), "PNG");
        EXPECT_EQ(fromJpg.width, c.width);
        EXPECT_EQ(fromJpg.height, c.height);
        // A JPEG of a flattened picture against the PNG's own pixels (MagickCore
        // reads a PNG with alpha as its colours, not over a background).
        if (std::string(c.name) != "with alpha") {
            const Difference d = Compare(fromJpg, fromPng);
            EXPECT_LT(d.mean, kMeanAfterJpeg);
        }
    }
}

TEST(HevcDirectRoad, AGridReportsItsTilesAsTheyDecode)
{
    // 5 x 4 tiles: the row of the conversion moves before the picture is written.
    const Bytes file = Grid(301, 201, 64, 1, 8);
    const std::string folder = NewFolder("progress");
    const std::string photo = folder + "/photo.heic";
    WriteFile(photo, file);
    const Outcome outcome = Convert(photo, folder + "/out.jpg", As("JPG"));
    ASSERT_TRUE(outcome.ok) << outcome.error;
    std::vector<int> loading; // parts of 1000 of the load, before anything is saved
    bool saved = false;
    for (const Event& event : outcome.events) {
        if (event.tag == "Save/Image" && event.done == event.total)
            saved = true;
        if (event.tag == "Load/Image" && !saved && event.done > 0 && event.done < event.total)
            loading.push_back(event.done * 1000 / event.total);
    }
    EXPECT_TRUE(saved);
    ASSERT_GE(loading.size(), 3u) << "the load went from nothing to done at once";
    EXPECT_TRUE(std::is_sorted(loading.begin(), loading.end()));
    EXPECT_LT(loading.front(), loading.back());
}

// Cancels once a load report says `tiles` are decoded.
class CancelAfterTiles : public IMonitorProgress {
public:
    explicit CancelAfterTiles(int tiles) : m_tiles(tiles) {}
    bool OnProgress(const char* tag, int done, int) override
    {
        if (std::string(tag) == "Load/Image" && done >= m_tiles)
            m_cancel = true;
        return true;
    }
    int GetStage() override { return 0; }
    bool IsCancelled() override { return m_cancel; }

private:
    const int m_tiles;
    bool m_cancel = false;
};

TEST(HevcDirectRoad, AGridCancelledWhileItsNextRowDecodesStopsAndLeavesAnEmptyFile)
{
    // 5 x 4 tiles, cancelled once the first row of tiles is in, while its
    // rows are written and the next row decodes ahead on other threads:
    // those stop, and the reserved file stays empty. A work budget spent
    // stops it the same way, and says so.
    const Bytes file = Grid(301, 201, 64, 1, 8);
    for (const bool budget : {false, true}) {
        SCOPED_TRACE(budget ? "budget spent" : "cancelled");
        const std::string target = NewFolder("cancel") + "/out.jpg";
        WriteFile(target, {});
        imaging::Picture picture;
        imaging::ProgressRelay relay;
        CancelAfterTiles monitor(5);
        if (!budget)
            relay.SetMonitor(0, &monitor);
        ASSERT_FALSE(imaging::ReadHeif(file.data(), file.size(), false, relay, picture));
        if (budget)
            relay.SetDeadline(std::chrono::steady_clock::now());
        imaging::JpegTarget jpeg;
        jpeg.path = target;
        jpeg.mode = 0644;
        EXPECT_EQ(imaging::DirectRoadDeclines(picture), "");
        const imaging::Error error = imaging::WriteHeifJpeg(picture, jpeg, relay);
        EXPECT_EQ(error.Code(), imaging::ErrorCode::Cancelled) << error.Message("the grid");
        EXPECT_EQ(relay.OverBudget(), budget);
        EXPECT_TRUE(ReadFile(target).empty());
    }
}

} // namespace
} // namespace test
