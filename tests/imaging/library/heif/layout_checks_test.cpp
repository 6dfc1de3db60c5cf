// The direct road's own checks of a layout, with libheif not asked first:
// hand-made layouts that contradict themselves or their file are refused
// with a text before anything is allocated or read for them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "heif_grid.h"
#include "heif_layout.h"
#include "hevc_jpeg.h"
#include "progress_relay.h"
#include "support.h"

namespace test {
namespace {

// Each case edits a copy of a sound layout, read from a grey 64 x 64 picture, and names words its
// refusal must contain. The test first proves that the sound layout converts. It then writes each
// edited layout through a reader that counts its calls. Each must fail with an error holding the
// case's words, with no read of the file and with its output file left empty.
struct LayoutCase {
    const char* name;
    std::function<void(imaging::HevcLayout&, uint64_t fileSize)> craft;
    const char* refusal; // part of the text
};

std::vector<LayoutCase> Cases()
{
    using imaging::HevcExtent;
    using imaging::HevcLayout;
    return {
        // The first extent's 1000 bytes and a second that wraps the sum
        // round to 900.
        {"lengths-that-wrap",
         [](HevcLayout& l, uint64_t) {
             const uint64_t at = l.tiles[0].extents[0].offset;
             // With c the config's size, 1000 + (2^64 − 100 − c) + c is 2^64 + 900, which a 64-bit
             // sum holds as 900.
             l.tiles[0].extents = {{at, 1000}, {at, UINT64_MAX - 99 - l.configs[0].size()}};
         },
         "past the end of the file"},
        {"an-extent-past-the-end",
         [](HevcLayout& l, uint64_t size) {
             // Starts 10 bytes before the end and runs 10 bytes past it.
             l.tiles[0].extents.push_back({size - 10, 20});
         },
         "past the end of the file"},
        {"an-extent-beyond-the-end", [](HevcLayout& l, uint64_t size) { l.tiles[0].extents[0].offset = size + 1; },
         "past the end of the file"},
        // Each extent in the file, together far more than it holds.
        {"extents-larger-than-the-file",
         [](HevcLayout& l, uint64_t size) {
             // Each extent {0, size} fits alone, but the 64 together ask for 64 times the file's
             // bytes.
             l.tiles[0].extents.assign(64, HevcExtent{0, size});
         },
         "coded data is larger than its file"},
        {"a-tile-count-over-the-grid", [](HevcLayout& l, uint64_t) { l.tiles.push_back(l.tiles[0]); },
         "its grid of 1 x 1 tiles names 2"},
        {"a-tile-count-over-the-file",
         [](HevcLayout& l, uint64_t) {
             // Width and height grow with the counts so the grid agrees with itself; only its
             // 40,000 tiles, each naming the sound tile's extents, go against the file.
             l.columns = l.rows = 200;
             l.width = l.height = 200 * l.tileWidth;
             l.tiles.assign(200 * 200, l.tiles[0]);
         },
         "more than its file has room for"},
        {"a-tile-larger-than-the-grid",
         [](HevcLayout& l, uint64_t) { l.tileWidth = l.tileHeight = l.tiles[0].width = l.tiles[0].height = 8192; },
         "are larger than its picture needs"},
        {"tiles-of-two-sizes",
         [](HevcLayout& l, uint64_t) {
             l.columns = 2;
             l.width = 2 * l.tileWidth;
             l.tiles.push_back(l.tiles[0]);
             // The grid is widened to two columns so the tile count matches, and the second tile
             // is then made half as high as the first.
             l.tiles[1].height /= 2;
         },
         "its tiles differ in size"},
        {"tiles-short-of-the-picture", [](HevcLayout& l, uint64_t) { l.width = 4 * l.tileWidth; },
         "its tiles do not cover its picture"},
        {"a-picture-over-the-limits", [](HevcLayout& l, uint64_t) { l.width = l.height = 30000; },
         "the largest that can be converted"},
    };
}

TEST(HevcLayoutChecks, HandMadeLayoutsAreRefusedByTheDirectRoadItself)
{
    // Mid-grey RGB, 128 in every byte.
    std::vector<unsigned char> grey(64 * 64 * 3, 128);
    const std::string file = testsupport::WriteHeifPicture(grey.data(), 64, 64);
    imaging::HevcLayout sound;
    // An empty Error converts to false, so passing here means the layout was read.
    ASSERT_FALSE(imaging::ReadHevcLayout(reinterpret_cast<const unsigned char*>(file.data()), file.size(), sound));
    uint64_t reads = 0;
    const imaging::ReadFileBytes read = [&](uint64_t offset, size_t size, unsigned char* out) -> imaging::Error {
        ++reads;
        // Compares size with the room left after offset instead of adding the two, so an offset
        // near 2^64 cannot wrap back into range.
        if (offset > file.size() || size > file.size() - offset)
            return imaging::Error(imaging::ErrorCode::Unreadable, "read past the end");
        std::copy_n(file.data() + offset, size, out);
        return {};
    };
    const std::string folder = NewFolder("layouts");
    // The target is created empty first, so the final check reads an existing file and shows the
    // writer put nothing into it.
    const auto write = [&](const imaging::HevcLayout& layout, const std::string& name) {
        imaging::JpegTarget target;
        target.path = folder + "/" + name + ".jpg";
        target.mode = 0644;
        WriteFile(target.path, {});
        imaging::ProgressRelay relay;
        return imaging::WriteHevcJpeg(layout, file.size(), read, 0, target, relay);
    };
    // Each refusal below therefore comes from its case's edit alone.
    ASSERT_FALSE(write(sound, "sound")) << "the sound layout is refused";
    for (const LayoutCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        imaging::HevcLayout layout = sound;
        c.craft(layout, file.size());
        // The sound write above read the file, so the count starts over for each case.
        reads = 0;
        const imaging::Error error = write(layout, c.name);
        ASSERT_TRUE(error);
        const std::string text = error.Message("the file");
        EXPECT_NE(text.find(c.refusal), std::string::npos) << text;
        EXPECT_EQ(reads, 0u) << "the file was read before the layout was checked";
        EXPECT_TRUE(ReadFile(folder + "/" + c.name + ".jpg").empty());
    }
}

} // namespace
} // namespace test
