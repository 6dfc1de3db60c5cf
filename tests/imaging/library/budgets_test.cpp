// What a small hostile file may cost before it is refused: a compressed SVG
// that unpacks to more than the library takes, and HEIC files of a kilobyte
// that describe pictures far larger than their coded data. Each is read in a
// child process whose own accounting gives the peak memory.

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "fixtures.h"
#include "heif_grid.h"
#include "heif_items.h"
#include "heif_tamper.h"
#include "peak_memory.h"
#include "support.h"

namespace test {
namespace {

// More than any of these files may cost; each refusal used to cost hundreds
// of megabytes.
constexpr long kBudgetKb = (16 << 10) * kPeakAllowance;

// `text` followed by `padding` spaces, gzip-compressed in one stream.
Bytes Gzip(const std::string& text, size_t padding)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 16 + 15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    Bytes out;
    std::vector<unsigned char> chunk(1 << 20);
    auto feed = [&](const unsigned char* data, size_t size, int flush) {
        stream.next_in = const_cast<unsigned char*>(data);
        stream.avail_in = unsigned(size);
        do {
            stream.next_out = chunk.data();
            stream.avail_out = unsigned(chunk.size());
            deflate(&stream, flush);
            out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    feed(reinterpret_cast<const unsigned char*>(text.data()), text.size(), Z_NO_FLUSH);
    const std::vector<unsigned char> spaces(1 << 20, ' ');
    for (size_t left = padding; left > 0;) {
        const size_t part = std::min(left, spaces.size());
        feed(spaces.data(), part, Z_NO_FLUSH);
        left -= part;
    }
    feed(nullptr, 0, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

const std::string kSvg = "<svg xmlns='http://www.w3.org/2000/svg' width='32' height='32'>"
                         "<rect width='32' height='32' fill='#2a7'/></svg>";

std::vector<unsigned char> Grey(size_t width, size_t height)
{
    return std::vector<unsigned char>(width * height * 3, 128);
}

Bytes AsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct BudgetCase {
    const char* name;
    std::string target; // its extension picks the source's format
    Bytes file;
    bool converts; // a sound file of the same kind, read as before
};

std::vector<BudgetCase> Cases()
{
    const auto tile = Grey(64, 64);
    testsupport::HeifGridOptions options;
    options.tileWidth = options.tileHeight = 64;
    const std::string grid = testsupport::WriteHeifGrid(tile.data(), 64, 64, options);
    const std::string single = testsupport::WriteHeifPicture(tile.data(), 64, 64);
    return {
        {"svgz-sound", "svgz-sound.svg", Gzip(kSvg, 4 << 20), true},
        // 1 MB unpacking to 1 GB: refused at the library's 256 MB.
        {"svgz-bomb", "svgz-bomb.svg", Gzip(kSvg, 1ull << 30), false},
        {"heic-sound-grid", "grid.heic", AsBytes(grid), true},
        {"heic-sound-picture", "picture.heic", AsBytes(single), true},
        // One 64 x 64 tile under a canvas of 8192 x 8192.
        {"heic-canvas", "canvas.heic", AsBytes(testsupport::WithGridCanvas(grid, 8192, 8192)), false},
        // Its boxes say 64 x 64; its coded data says 8192 x 8192.
        {"heic-coded-size", "coded.heic", AsBytes(testsupport::WithCodedSize(single, 8192, 8192)), false},
        // The same lie in a grid's tile, decoded on libheif's own threads.
        {"heic-tile-coded-size", "tile-coded.heic", AsBytes(testsupport::WithCodedSize(grid, 8192, 8192)), false},
        // 3600 references to one tile under a 3840 x 3840 canvas, in 8 kB.
        {"heic-tile-count", "tiles.heic", AsBytes(testsupport::WithRepeatedTile(grid, 60, 60)), false},
    };
}

TEST(Budgets, SmallFilesDescribingLargePicturesAreRefusedBeforeTheyCostMemory)
{
    const std::string folder = NewFolder("budgets");
    for (const BudgetCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::string source = folder + "/" + c.target;
        WriteFile(source, c.file);
        const std::string target = folder + "/" + c.name + ".jpg";
        const auto peak = ConvertInChild(source, target, As("JPG"), c.name);
        ASSERT_TRUE(peak.has_value()) << "the conversion died";
        if (c.converts) {
            EXPECT_EQ(peak->outcome, "ok");
            continue;
        }
        EXPECT_NE(peak->outcome, "ok");
        EXPECT_NE(peak->outcome.find(c.target), std::string::npos) << peak->outcome; // names the file
        EXPECT_LT(peak->growthKb, kBudgetKb) << peak->outcome;
    }
}

struct RefusalCase {
    const char* name;
    Bytes file;
    const char* says; // null: a sound file, converted
};

// Converts each file to JPG and to PNG in a child process: a sound one
// converts; any other ends in a text that names it and says why, before it
// costs 100 MB or a second of the processor.
void ExpectRefusedAtOnce(const std::string& folder, const std::vector<RefusalCase>& cases)
{
    for (const RefusalCase& c : cases) {
        ASSERT_FALSE(c.file.empty()) << c.name;
        const std::string source = folder + "/" + c.name;
        WriteFile(source, c.file);
        for (const char* format : {"JPG", "PNG"}) {
            SCOPED_TRACE(std::string(c.name) + " to " + format);
            const auto peak = MeasurePeakInChild([&] {
                const Outcome outcome = Convert(source, source + "." + format, As(format));
                return outcome.ok ? std::string("ok") : outcome.error;
            });
            ASSERT_TRUE(peak.has_value()) << "the conversion died";
            std::printf("%s (%zu bytes) to %s: %ld kB, %ld ms, %s\n", c.name, c.file.size(), format, peak->growthKb,
                        peak->cpuMs, peak->outcome.c_str());
            if (!c.says) {
                EXPECT_EQ(peak->outcome, "ok");
                continue;
            }
            EXPECT_NE(peak->outcome, "ok");
            EXPECT_NE(peak->outcome.find(c.name), std::string::npos) << peak->outcome;
            EXPECT_NE(peak->outcome.find(c.says), std::string::npos) << peak->outcome;
            EXPECT_LT(peak->growthKb, (100 << 10) * kPeakAllowance);
            EXPECT_LT(peak->cpuMs, 1000);
        }
    }
}

// A grid of one 64 x 64 tile, 64 x 64 by its 'ispe', whose own data (in
// 'mdat') asks for a canvas of `width` x `height`.
std::string GridClaiming(unsigned width, unsigned height)
{
    const testsupport::CodedPicture coded = testsupport::EncodeLossless(testsupport::FlatPlanes(64, 100, 120, 140), {});
    testsupport::HeifFile file;
    file.primaries = {2};
    file.properties = {coded.hvcC, testsupport::Ispe(64, 64)};
    file.items = {{1, "hvc1", coded.data}, {2, "grid", testsupport::GridData(1, 1, width, height)}};
    file.entries = {{1, {{1, true}, {2, false}}}, {2, {{2, false}}}};
    file.references = {{"dimg", 2, {1}}};
    return testsupport::WriteHeifFile(file);
}

// Grids whose canvas, as libheif would allocate it from their own data, is
// far larger than their 'ispe' and their tiles. Each used to cost gigabytes
// and up to half a minute before it failed.
TEST(Budgets, AGridCanvasItsDataDescribesIsRefusedAtOnce)
{
    ExpectRefusedAtOnce(
        NewFolder("grid-data"),
        {
            {"sound.heic", AsBytes(GridClaiming(64, 64)), nullptr},
            // Found by fuzzing the HEIF reader: its 'ispe' says 33 x 17.
            {"finding.heic", ReadFile(std::string(FUZZ_REGRESSIONS) + "/heif/grid-data-canvas-beyond-its-ispe"),
             "26482 x 26980"},
            // Found by fuzzing: a reference box that counts more items than
            // it holds, read up to its end as libheif reads it.
            {"reference-count.heic", ReadFile(std::string(FUZZ_REGRESSIONS) + "/heif/reference-count-beyond-its-box"),
             "26982 x 16512"},
            // Its data said to lie in another file, which libheif reads from
            // this one all the same.
            {"elsewhere.heic", AsBytes(testsupport::WithItemInAnotherFile(GridClaiming(26980, 25966), 2)),
             "the description of its grid cannot be read"},
            // An 'ipma' that counts 393,218 entries and holds two: read up to
            // its end, as libheif reads it.
            {"ipma-count.heic", AsBytes(testsupport::WithPropertyEntryCount(GridClaiming(28773, 29545), 393218)),
             "28773 x 29545"},
        });
}

// A PNG of `colour` type claiming `width` x `height` whose one IDAT holds
// 12 bytes of a valid but short zlib stream.
Bytes PngClaiming(uint32_t width, uint32_t height, uint8_t colour)
{
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Be32(header, width);
    Be32(header, height);
    header.insert(header.end(), {8, colour, 0, 0, 0});
    PngChunk(out, "IHDR", header);
    PngChunk(out, "IDAT", {0x78, 0x01, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x01, 0x00});
    PngChunk(out, "IEND", {});
    return out;
}

// A VP8L header of `width` x `height` with alpha, then 16 zero bytes.
Bytes LosslessClaiming(uint32_t width, uint32_t height)
{
    Bytes vp8l = {0x2F};
    Le32(vp8l, (width - 1) | (height - 1) << 14 | 1u << 28);
    vp8l.resize(vp8l.size() + 16, 0);
    return vp8l;
}

// A VP8 key frame header of `width` x `height`, then 16 zero bytes.
Bytes LossyClaiming(uint32_t width, uint32_t height)
{
    Bytes vp8 = {
        0x50, 0x01, 0x00, 0x9D, 0x01, 0x2A, uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8)};
    vp8.resize(vp8.size() + 16, 0);
    return vp8;
}

// A Photoshop file of 56 bytes claiming `width` x `height` in RGB: its
// header, empty sections and a few bytes of runs.
Bytes PsdClaiming(uint32_t width, uint32_t height)
{
    Bytes psd = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 3};
    Be32(psd, height);
    Be32(psd, width);
    psd.insert(psd.end(), {0, 8, 0, 3});
    for (int section = 0; section < 3; ++section) // colour mode, resources, layers
        Be32(psd, 0);
    psd.insert(psd.end(), {0, 1}); // runs
    psd.resize(56, 0);
    return psd;
}

// A one-bit ART file of 68 bytes claiming `width` x `height`.
Bytes ArtClaiming(uint16_t width, uint16_t height)
{
    Bytes art = {0, 0, uint8_t(width), uint8_t(width >> 8), 0, 0, uint8_t(height), uint8_t(height >> 8)};
    art.resize(68, 0x16);
    return art;
}

// Files of a few dozen bytes whose headers claim pictures of up to 400
// megapixels, at or under the picture limit: each used to cost seconds and
// gigabytes (a JPEG was even converted), on the photo road and on
// MagickCore's after it.
TEST(Budgets, TinyFilesClaimingLargePicturesEndAtOnceInLittleMemory)
{
    const Bytes vp8x = {0x10, 0, 0, 0, 0xFE, 0x3F, 0, 0xFE, 0x3F, 0}; // 16383 x 16383, alpha
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"gray.png", PngClaiming(20000, 20000, 0)},
        {"gray.png24", PngClaiming(20000, 20000, 0)},
        {"rgba.png", PngClaiming(20000, 20000, 6)},
        {"rgb.png", PngClaiming(20000, 20000, 2)},
        {"palette.png", PngClaiming(20000, 20000, 3)},
        {"lossless.webp", MakeRiffWebp({{"VP8L", LosslessClaiming(16383, 16383)}})},
        {"lossy.webp", MakeRiffWebp({{"VP8 ", LossyClaiming(16383, 16383)}})},
        {"canvas.webp", MakeRiffWebp({{"VP8X", vp8x}, {"VP8L", LosslessClaiming(16383, 16383)}})},
        {"frame.jpg", MakeJpegClaiming(20000, 20000)},
        {"wide.jpg", MakeJpegClaiming(65000, 6000)},
        {"claim.psd", PsdClaiming(20000, 20000)},
        {"claim.art", ArtClaiming(20000, 20000)},
    };
    const std::string folder = NewFolder("claims");
    for (const auto& c : cases) {
        for (const char* format : {"JPG", "PNG"}) {
            SCOPED_TRACE(std::string(c.name) + " to " + format);
            const std::string source = folder + "/" + c.name;
            WriteFile(source, c.file);
            const auto peak = MeasurePeakInChild([&] {
                const Outcome outcome = Convert(source, folder + "/out." + format, As(format));
                return outcome.ok ? "ok: " + outcome.warning : outcome.error;
            });
            ASSERT_TRUE(peak.has_value()) << "the conversion died";
            std::printf("%s to %s: %ld kB, %ld ms, %s\n", c.name, format, peak->growthKb, peak->cpuMs,
                        peak->outcome.c_str());
            EXPECT_EQ(peak->outcome.rfind("ok", 0), std::string::npos) << "a picture made of nothing";
            EXPECT_NE(peak->outcome.find(c.name), std::string::npos) << peak->outcome;
            EXPECT_LT(peak->growthKb, (100 << 10) * kPeakAllowance);
            EXPECT_LT(peak->cpuMs, 1000);
        }
    }
}

// Frames and canvases: JPEGs whose walk to their first scan stopped at a
// stray byte or read a length after a marker that has none, a GIF whose
// second frame or whose screen its frames cannot fill, and a WebP animation
// of one pixel on a canvas of 400 megapixels. Each cost gigabytes, and up
// to two minutes, before it failed or converted; their sound kin convert.
TEST(Budgets, FramesAndCanvasesTheirDataCannotFillAreRefusedAtOnce)
{
    const char* jpegClaim = "bytes of picture data cannot hold the 20000 x 20000 pixels it claims";
    ExpectRefusedAtOnce(NewFolder("frames"),
                        {
                            {"stray-zero.jpg", MakeJpegClaiming(20000, 20000, {0x00}), jpegClaim},
                            {"restart-marker.jpg", MakeJpegClaiming(20000, 20000, {0xFF, 0xD0}), jpegClaim},
                            {"second-frame.gif", MakeGifWithLargeFrame(20000, 20000, 64),
                             "is damaged: its 64 bytes of picture data cannot hold the 20000 x 20000 pixels it claims"},
                            {"screen.gif", MakeGifOnScreen(10000, 10000, 30),
                             "is damaged: its frames can fill at most 30 of the 10000 x 10000 pixels it claims"},
                            {"canvas.webp", MakeWebpOnCanvas(20000, 20000, 1),
                             "is damaged: its frames can fill at most 1 of the 20000 x 20000 pixels it claims"},
                            // libjpeg reads on after a stray byte, with a warning.
                            {"stray-byte.jpg", MakeJpegClaiming(16, 16, {0x00}), nullptr},
                            {"frames.gif", MakeFrames("GIF", 64, 48, 2), nullptr},
                            {"small-screen.gif", MakeGifOnScreen(16, 16, 2), nullptr},
                            {"frames.webp", MakeFrames("WEBP", 64, 48, 2), nullptr},
                            {"small-canvas.webp", MakeWebpOnCanvas(16, 16, 2), nullptr},
                        });
}

// The bounds leave room for a photo cut short: half of one still converts
// what it holds and says it was damaged.
TEST(Budgets, APhotoCutAtHalfItsLengthStillConverts)
{
    const std::string folder = NewFolder("half");
    const Bytes whole = MakePicture("JPEG", 1600, 1200);
    WriteFile(folder + "/half.jpg", Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2)));
    const Outcome cut = Convert(folder + "/half.jpg", folder + "/half.png", As("PNG"));
    ASSERT_TRUE(cut.ok) << cut.error;
    EXPECT_EQ(cut.warning, "half.jpg is damaged; what could be read was converted");
    EXPECT_EQ(Measure(ReadFile(folder + "/half.png"), "PNG").width, 1600u);
}

} // namespace
} // namespace test
