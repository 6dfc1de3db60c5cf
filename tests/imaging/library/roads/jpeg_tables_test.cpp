// Every JPEG our own roads write (the direct HEVC road, libheif's planes,
// the photo road) gets Huffman tables made for the picture: the same
// coefficients as with libjpeg's standard tables, so the same decoded
// pixels to the byte, in a smaller file. A write that fails in the middle
// of the picture (the file may grow no further) ends with a clear error,
// an empty file and nothing leaked.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "file_size_limit.h"
#include "heif_grid.h"
#include "jpeg_planes.h"
#include "roads.h"
#include "support.h"

namespace test {
namespace {

// libjpeg's standard tables while it lives.
struct StandardTables {
    StandardTables() { imaging::SetPictureHuffmanTables(false); }
    ~StandardTables() { imaging::SetPictureHuffmanTables(true); }
};

// Flat grey except every band of 16 rows the sample leaves out, which is
// noise: the sampled bands alone hold almost none of the symbols the rest
// needs. 40 bands: the sample takes one in three, from the first.
std::vector<unsigned char> NoiseOutsideTheSample(size_t width)
{
    std::mt19937 random(7);
    std::vector<unsigned char> rgb;
    for (size_t y = 0; y < 40 * 16; ++y)
        for (size_t x = 0; x < width * 3; ++x)
            rgb.push_back((y / 16) % 3 == 0 ? 128 : static_cast<unsigned char>(random()));
    return rgb;
}

Bytes GridHeic(size_t width, size_t height, int orientation)
{
    const std::vector<unsigned char> rgb = GrainyRgb(width, height, 3);
    testsupport::HeifGridOptions options;
    options.tileWidth = options.tileHeight = 64;
    options.quality = 95;
    options.exifOrientation = orientation;
    options.rotationProperty = orientation != 1;
    const std::string file = testsupport::WriteHeifGrid(rgb.data(), width, height, options);
    return Bytes(file.begin(), file.end());
}

struct RoadCase {
    const char* name;
    std::function<Bytes()> make;
    const char* extension;
    int quality;
    bool throughLibheif;            // the direct HEVC road switched off
    unsigned width = 0, height = 0; // a reduction, when set
    bool smaller = true;            // false: only the pixels are compared
};

std::vector<RoadCase> RoadCases()
{
    return {
        {"HEIC, direct road", [] { return MakeHeif("HEVC", 320, 240); }, "heic", 100, false},
        {"HEIC grid, direct road", [] { return GridHeic(300, 260, 1); }, "heic", 100, false},
        {"HEIC grid upside down, direct road", [] { return GridHeic(300, 260, 3); }, "heic", 92, false},
        {"HEIC grid turned, direct road", [] { return GridHeic(300, 260, 6); }, "heic", 100, false},
        {"HEIC, libheif's road", [] { return MakeHeif("HEVC", 320, 240); }, "heic", 100, true},
        {"PNG, photo road, 4:4:4", [] { return EncodePixels("PNG", 400, 300, "RGB", GrainyRgb(400, 300, 1)); }, "png",
         100, false},
        {"JPEG, photo road, 4:2:0", [] { return EncodePixels("JPG", 400, 300, "RGB", GrainyRgb(400, 300, 2)); }, "jpg",
         75, false},
        {"JPEG reduced by libvips, photo road",
         [] { return EncodePixels("JPG", 400, 300, "RGB", GrainyRgb(400, 300, 4)); }, "jpg", 100, false, 300, 225},
        {"WebP, photo road", [] { return EncodePixels("WEBP", 400, 300, "RGB", GrainyRgb(400, 300, 5)); }, "webp", 95,
         false},
        // Larger than with the standard tables, but every symbol has a code.
        {"PNG whose sample misses most symbols",
         [] { return EncodePixels("PNG", 96, 640, "RGB", NoiseOutsideTheSample(96)); }, "png", 100, false, 0, 0, false},
    };
}

Bytes ConvertOnce(const RoadCase& road, const std::string& source, const std::string& target)
{
    Options options = As("JPG");
    options.quality = road.quality;
    if (road.width)
        options.Resize(road.width, road.height);
    WriteFile(target, {});
    const imaging::RoadPolicyScope roads({.direct = !road.throughLibheif});
    const Outcome outcome = Convert(source, target, options);
    EXPECT_TRUE(outcome.ok) << road.name << ": " << outcome.error;
    // The bands read for the tables before the file's do not set progress back.
    std::map<std::string, double> reached;
    for (const Event& event : outcome.events) {
        const double share = event.total ? double(event.done) / event.total : 0;
        EXPECT_GE(share, reached[event.tag]) << road.name << ": " << event.tag << " went back";
        reached[event.tag] = std::max(share, reached[event.tag]);
    }
    return ReadFile(target);
}

TEST(JpegTables, EveryRoadWritesTheSamePixelsInASmallerFile)
{
    const std::string folder = NewFolder("tables");
    for (const RoadCase& road : RoadCases()) {
        const std::string source = folder + "/source." + road.extension;
        WriteFile(source, road.make());
        Bytes standard;
        {
            const StandardTables tables;
            standard = ConvertOnce(road, source, folder + "/standard.jpg");
        }
        const Bytes made = ConvertOnce(road, source, folder + "/made.jpg");
        const Pixels before = DecodePixels(standard, "JPG"), after = DecodePixels(made, "JPG");
        ASSERT_TRUE(before.error.empty() && after.error.empty()) << road.name << ": " << after.error;
        ASSERT_FALSE(after.rgb.empty()) << road.name;
        EXPECT_EQ(after.width, before.width) << road.name;
        EXPECT_EQ(after.height, before.height) << road.name;
        EXPECT_TRUE(after.rgb == before.rgb) << road.name << ": the pixels differ";
        if (road.smaller) {
            EXPECT_LT(made.size(), standard.size()) << road.name;
        }
    }
}

// On each road libjpeg's first full buffer (1 MiB) meets the limit while
// rows are still being handed to it.
TEST(JpegTables, AWriteFailingMidwayEndsWithAnErrorAndAnEmptyFileOnEveryRoad)
{
    const std::string folder = NewFolder("full");
    const std::vector<RoadCase> roads = {
        {"HEIC, direct road", [] { return GridHeic(1024, 1024, 1); }, "heic", 100, false},
        {"HEIC, libheif's road", [] { return GridHeic(1024, 1024, 1); }, "heic", 100, true},
        {"PNG, photo road", [] { return EncodePixels("PNG", 1024, 1024, "RGB", GrainyRgb(1024, 1024, 6)); }, "png", 100,
         false},
    };
    for (const RoadCase& road : roads) {
        const std::string source = folder + "/source." + road.extension, target = folder + "/out.jpg";
        WriteFile(source, road.make());
        WriteFile(target, {});
        const imaging::RoadPolicyScope roads({.direct = !road.throughLibheif});
        Options best = As("JPG");
        best.quality = 100;
        Outcome outcome;
        {
            const testsupport::FileSizeLimit limit(256 * 1024);
            outcome = Convert(source, target, best);
        }
        EXPECT_FALSE(outcome.ok) << road.name;
        EXPECT_FALSE(outcome.error.empty()) << road.name;
        EXPECT_TRUE(ReadFile(target).empty()) << road.name;
        // Room again: the same conversion works.
        const Outcome again = Convert(source, target, best);
        EXPECT_TRUE(again.ok) << road.name << ": " << again.error;
        EXPECT_GT(ReadFile(target).size(), size_t(256 * 1024)) << road.name;
    }
}

} // namespace
} // namespace test
