// What a derived HEIF picture costs and what size it has. Its decode is
// counted over all it is derived from (grids of grids, an identity over
// them, one item referred to again and again), so that a file of a kilobyte
// that decodes one coded picture thousands of times is refused at once; and
// its size is the one it decodes to, whatever its own 'ispe' claims, for
// the import's listing, the conversion and a resize by percent alike.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "heif_items.h"
#include "support.h"

namespace test {
namespace {

using testsupport::HeifFile;

Bytes AsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// An 8-bit 4:2:0 picture whose luma rises to the right and down and whose
// chroma changes per row and column, so that a picture shown at another
// size or place does not compare equal.
testsupport::YccPlanes Gradient(unsigned width, unsigned height)
{
    testsupport::YccPlanes planes;
    planes.width = width;
    planes.height = height;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            planes.plane[0].push_back(uint16_t(16 + (x + y) * 200 / (width + height)));
    for (unsigned y = 0; y < (height + 1) / 2; ++y)
        for (unsigned x = 0; x < (width + 1) / 2; ++x) {
            planes.plane[1].push_back(uint16_t(60 + x * 120 / width));
            planes.plane[2].push_back(uint16_t(180 - y * 120 / height));
        }
    return planes;
}

// `property` added to the identity (item 2) of IdentityClaimingSize.
HeifFile WithProperty(HeifFile file, const std::string& property)
{
    file.properties.push_back(property);
    file.entries[1].second.push_back({unsigned(file.properties.size()), true});
    return file;
}

ImgConvertInfo Analyse(const std::string& path)
{
    ImgConvertInfo info{};
    IImgConvert* object = CrceateImgConvert();
    object->ReadImageInfo(&info, path.c_str(), 0, 0);
    ReleaseImgConvert(object);
    return info;
}

// Grids of grids under an identity: one 64 x 64 coded picture decoded
// 4^levels times for a file of 1.5 kB. libheif went through all
// of them, for 15 to 23 seconds and 861 MB, before its own limit stopped it.
TEST(DerivationGraph, PicturesDecodedFarMoreOftenThanTheirFileHoldsAreRefusedAtOnce)
{
    const testsupport::CodedPicture tile = testsupport::EncodeLossless(testsupport::FlatPlanes(64, 90, 110, 150), {});
    const HeifFile bomb = testsupport::IdentityOverNestedGrids(tile, 64, 7);
    HeifFile grids = bomb; // the same grids with the top one as the primary picture
    grids.primaries = {2};
    // Four identities of the grid below them as a grid's tiles: the
    // repeats go through identities (the top grid, without an 'ispe', is
    // the size of its canvas).
    HeifFile identities = testsupport::IdentityOverNestedGrids(tile, 64, 6);
    identities.primaries = {20};
    identities.items.push_back({20, "grid", testsupport::GridData(2, 2, 8192, 8192)});
    identities.entries.push_back({20, {}});
    HeifFile::Reference cells{"dimg", 20, {}};
    for (uint32_t id = 21; id < 25; ++id) {
        testsupport::HeifItem identity{id, "iden", ""};
        identity.located = false;
        identities.items.push_back(identity);
        identities.entries.push_back({id, {}});
        identities.references.push_back({"dimg", id, {2}});
        cells.to.push_back(id);
    }
    identities.references.push_back(cells);
    const struct {
        const char* name;
        HeifFile file;
    } cases[] = {
        {"identity-over-grids.heic", bomb},
        {"grids-of-grids.heic", grids},
        {"grid-of-identities.heic", identities},
    };
    const std::string folder = NewFolder("graph-bomb");
    for (const auto& c : cases) {
        const std::string source = folder + "/" + c.name;
        const std::string heic = testsupport::WriteHeifFile(c.file);
        ASSERT_LT(heic.size(), 2048u);
        WriteFile(source, AsBytes(heic));
        for (const char* format : {"JPG", "PNG"}) {
            SCOPED_TRACE(std::string(c.name) + " to " + format);
            const std::string target = folder + "/out." + format;
            const auto peak = ConvertInChild(source, target, As(format), std::string(c.name) + " to " + format);
            ASSERT_TRUE(peak.has_value()) << "the conversion died";
            EXPECT_NE(peak->outcome.find(c.name), std::string::npos) << peak->outcome;
            EXPECT_NE(peak->outcome.find("is damaged: its picture is made of 16384 coded pictures, more than its "
                                         "file has room for"),
                      std::string::npos)
                << peak->outcome;
            EXPECT_LT(peak->growthKb, (100 << 10) * kPeakAllowance);
            EXPECT_LT(peak->cpuMs, 3000);
            EXPECT_FALSE(Exists(target));
        }
    }
}

// A derived picture whose own 'ispe' claims a size it does not decode to:
// listed, converted and resized by percent at the size it decodes to. An
// identity claiming 20000 x 20000 over 512 x 512 pixels used to be listed
// at the claim and, at 50 %, written at 10000 x 10000 in 10 seconds and
// 1.4 GB.
TEST(DerivationGraph, DerivedPicturesHaveTheSizeTheyDecodeToWhateverTheirIspeClaims)
{
    const testsupport::CodedPicture square = testsupport::EncodeLossless(Gradient(512, 512), {});
    const testsupport::CodedPicture wide = testsupport::EncodeLossless(Gradient(512, 256), {});
    const testsupport::CodedPicture tile = testsupport::EncodeLossless(Gradient(256, 256), {});
    // A grid of one tile four times, its canvas 500 x 400, its 'ispe' the claim.
    HeifFile grid;
    grid.items = {{1, "hvc1", tile.data}, {2, "grid", testsupport::GridData(2, 2, 500, 400)}};
    grid.properties = {tile.hvcC, testsupport::Ispe(256, 256), testsupport::Ispe(20000, 20000)};
    grid.entries = {{1, {{1, true}, {2, false}}}, {2, {{3, false}}}};
    grid.references = {{"dimg", 2, {1, 1, 1, 1}}};
    grid.primaries = {2};
    // The same grid under an identity that claims yet another size.
    HeifFile overGrid = grid;
    overGrid.items.push_back({3, "iden", ""});
    overGrid.items.back().located = false;
    overGrid.properties.push_back(testsupport::Ispe(64, 64));
    overGrid.entries.push_back({3, {{4, false}}});
    overGrid.references.push_back({"dimg", 3, {2}});
    overGrid.primaries = {3};
    const struct {
        const char* name;
        HeifFile file;
        unsigned width, height; // as it decodes
    } cases[] = {
        {"larger", testsupport::IdentityClaimingSize(square, 512, 512, 20000, 20000), 512, 512},
        {"smaller", testsupport::IdentityClaimingSize(square, 512, 512, 64, 64), 512, 512},
        {"turned", WithProperty(testsupport::IdentityClaimingSize(wide, 512, 256, 20000, 100), testsupport::Irot(1)),
         256, 512},
        {"cropped",
         WithProperty(testsupport::IdentityClaimingSize(square, 512, 512, 20000, 20000),
                      testsupport::Clap(300, 200, 0, 0)),
         300, 200},
        // libheif crops no further than the picture's edges.
        {"cropped-beyond",
         WithProperty(testsupport::IdentityClaimingSize(square, 512, 512, 20000, 20000),
                      testsupport::Clap(1000, 100, 0, 0)),
         512, 100},
        // Off the top-left corner: libheif rounds a left edge down and a
        // top edge to the nearest pixel, before it cuts them at the edges.
        {"cropped-at-the-corner",
         WithProperty(testsupport::IdentityClaimingSize(square, 512, 512, 20000, 20000),
                      testsupport::Clap(20, 20, -250, -250)),
         16, 17},
        {"grid", grid, 500, 400},
        {"identity-over-grid", overGrid, 500, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = NewFolder(c.name);
        const std::string source = folder + "/" + c.name + ".heic";
        WriteFile(source, AsBytes(testsupport::WriteHeifFile(c.file)));
        const ImgConvertInfo listed = Analyse(source);
        EXPECT_EQ(listed.failed, 0);
        EXPECT_EQ(listed.width, c.width);
        EXPECT_EQ(listed.height, c.height);
        for (const char* format : {"JPG", "PNG"}) {
            SCOPED_TRACE(format);
            const std::string whole = folder + "/whole." + format;
            const Outcome read = Convert(source, whole, As(format));
            ASSERT_TRUE(read.ok) << read.error;
            EXPECT_EQ(read.readWidth, c.width);
            EXPECT_EQ(read.readHeight, c.height);
            const Size written = Measure(ReadFile(whole), format);
            EXPECT_EQ(written.width, c.width);
            EXPECT_EQ(written.height, c.height);
            // At 50 %, as a batch sizes it from the size read.
            const std::string half = folder + "/half." + format;
            const auto peak = ConvertInChild(source, half, As(format).Resize(read.readWidth / 2, read.readHeight / 2),
                                             std::string(c.name) + " at 50 % to " + format);
            ASSERT_TRUE(peak.has_value()) << "the conversion died";
            EXPECT_EQ(peak->outcome, "ok");
            EXPECT_LT(peak->growthKb, (100 << 10) * kPeakAllowance);
            const Size halved = Measure(ReadFile(half), format);
            EXPECT_EQ(halved.width, c.width / 2);
            EXPECT_EQ(halved.height, c.height / 2);
        }
    }
}

// A derived picture whose boxes do not tell the size it decodes to is
// refused, on the listing and the conversion alike, rather than taken at
// its claim.
TEST(DerivationGraph, DerivedPicturesWhoseSizeCannotBeToldAreRefused)
{
    const testsupport::CodedPicture square = testsupport::EncodeLossless(Gradient(512, 512), {});
    const HeifFile claim = testsupport::IdentityClaimingSize(square, 512, 512, 20000, 20000);
    HeifFile unsized = claim; // its coded picture without an 'ispe'
    unsized.entries[0].second = {{1, true}};
    const struct {
        const char* name;
        HeifFile file;
    } cases[] = {
        {"unsized-source.heic", unsized},
        // libheif decodes no item with two crops.
        {"two-crops.heic",
         WithProperty(WithProperty(claim, testsupport::Clap(300, 200, 0, 0)), testsupport::Clap(100, 100, 0, 0))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = NewFolder("unsized");
        const std::string source = folder + "/" + c.name;
        WriteFile(source, AsBytes(testsupport::WriteHeifFile(c.file)));
        EXPECT_EQ(Analyse(source).failed, 1);
        for (const char* format : {"JPG", "PNG"}) {
            const std::string target = folder + "/out." + format;
            const Outcome outcome = Convert(source, target, As(format));
            EXPECT_FALSE(outcome.ok);
            EXPECT_EQ(outcome.error,
                      std::string(c.name) + " is damaged: the size of its picture cannot be told from its file");
            EXPECT_FALSE(Exists(target));
        }
    }
}

} // namespace
} // namespace test
