// Files whose boxes can be read more than one way: the JPEG (the direct
// road where it takes the picture) shows the picture and turn libheif's
// road shows in a PNG, or both refuse with the same text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "heif_grid.h"
#include "heif_items.h"
#include "heif_tamper.h"
#include "support.h"

namespace test {
namespace {

using testsupport::HeifFile;

// A 64 x 48 picture, its luma a ramp from the left (`rising`) or the right.
testsupport::CodedPicture Ramp(bool rising) { return testsupport::EncodeLossless(testsupport::RampPlanes(rising), {}); }

// Item 1 the rising ramp (properties 1 'hvcC', 2 'ispe'), item 2 the
// falling one (3 'hvcC', 4 'ispe'), then `more` properties from 5.
HeifFile TwoPictures(const std::vector<std::string>& more = {})
{
    const testsupport::CodedPicture a = Ramp(true), b = Ramp(false);
    HeifFile file;
    file.primaries = {1};
    file.items = {{1, "hvc1", a.data}, {2, "hvc1", b.data}};
    file.properties = {a.hvcC, testsupport::Ispe(64, 48), b.hvcC, testsupport::Ispe(64, 48)};
    file.properties.insert(file.properties.end(), more.begin(), more.end());
    file.entries = {{1, {{1, true}, {2, false}}}, {2, {{3, true}, {4, false}}}};
    return file;
}

std::string Bytes_(const HeifFile& file) { return testsupport::WriteHeifFile(file); }

TEST(AmbiguousHeifFiles, JpegAndPngShowTheSamePictureOrRefuseAlike)
{
    std::vector<std::pair<const char*, std::string>> cases;
    {
        HeifFile file = TwoPictures();
        file.primaries = {1, 2};
        cases.push_back({"two 'pitm' boxes", Bytes_(file)});
    }
    {
        HeifFile file = TwoPictures({testsupport::Irot(1)});
        file.entries.push_back({1, {{5, true}}});
        cases.push_back({"a second 'ipma' entry holding a turn", Bytes_(file)});
    }
    {
        HeifFile file = TwoPictures({testsupport::Irot(1), testsupport::Irot(2)});
        file.entries[0].second.push_back({5, true});
        file.entries[0].second.push_back({6, true});
        cases.push_back({"two turns on the picture", Bytes_(file)});
    }
    {
        std::vector<unsigned char> rgb(64 * 64 * 3, 90);
        testsupport::HeifGridOptions options;
        options.tileWidth = options.tileHeight = 64;
        const std::string tile = testsupport::WriteHeifGrid(rgb.data(), 64, 64, options);
        cases.push_back({"one tile referenced 29,952 times", testsupport::WithRepeatedTile(tile, 117, 256)});
    }
    {
        // As many tiles of their own as libheif decodes for one picture no more.
        const testsupport::CodedPicture coded =
            testsupport::EncodeLossless(testsupport::FlatPlanes(32, 100, 120, 140), {});
        HeifFile file;
        constexpr uint32_t kColumns = 50, kRows = 40, kGrid = kColumns * kRows + 1;
        file.primaries = {kGrid};
        file.properties = {coded.hvcC, testsupport::Ispe(32, 32), testsupport::Ispe(32 * kColumns, 32 * kRows)};
        HeifFile::Reference tiles{"dimg", kGrid, {}};
        for (uint32_t id = 1; id < kGrid; ++id) {
            file.items.push_back({id, "hvc1", coded.data});
            file.entries.push_back({id, {{1, true}, {2, false}}});
            tiles.to.push_back(id);
        }
        file.items.push_back({kGrid, "grid", testsupport::GridData(kRows, kColumns, 32 * kColumns, 32 * kRows)});
        file.entries.push_back({kGrid, {{3, false}}});
        file.references = {tiles};
        cases.push_back({"2,000 tiles", Bytes_(file)});
    }
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        const std::string folder = NewFolder("ambiguous");
        WriteFile(folder + "/photo.heic", Bytes(file.begin(), file.end()));
        const Outcome jpeg = Convert(folder + "/photo.heic", folder + "/out.jpg", As("JPG"));
        const Outcome png = Convert(folder + "/photo.heic", folder + "/out.png", As("PNG"));
        ASSERT_EQ(jpeg.ok, png.ok) << jpeg.error << " / " << png.error;
        if (!png.ok) {
            EXPECT_EQ(jpeg.error, png.error);
            EXPECT_FALSE(Exists(folder + "/out.jpg"));
            continue;
        }
        const Pixels a = DecodePixels(ReadFile(folder + "/out.jpg"), "JPG");
        const Pixels b = DecodePixels(ReadFile(folder + "/out.png"), "PNG");
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        EXPECT_LT(MeanDifference(a, b), 2.0);
    }
}

} // namespace
} // namespace test
