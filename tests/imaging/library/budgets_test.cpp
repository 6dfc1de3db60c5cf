// What a small hostile file may cost before it is refused: a compressed SVG
// that unpacks to more than the library takes, and HEIC files of a kilobyte
// that describe pictures far larger than their coded data. Each is read in a
// child process whose own accounting gives the peak memory.

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "heif_grid.h"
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
        const auto peak = MeasurePeakInChild([&] {
            const Outcome outcome = Convert(source, target, As("JPG"));
            return outcome.ok ? std::string("ok") : outcome.error;
        });
        ASSERT_TRUE(peak.has_value()) << "the conversion died";
        std::printf("%s: %ld kB, %s\n", c.name, peak->growthKb, peak->outcome.c_str());
        if (c.converts) {
            EXPECT_EQ(peak->outcome, "ok");
            continue;
        }
        EXPECT_NE(peak->outcome, "ok");
        EXPECT_NE(peak->outcome.find(c.target), std::string::npos) << peak->outcome; // names the file
        EXPECT_LT(peak->growthKb, kBudgetKb) << peak->outcome;
    }
}

} // namespace
} // namespace test
