// Identity-derived pictures ('iden'): a coded picture shown turned, mirrored
// or cropped by the identity's own properties, in the order they are listed;
// identities of identities; grids of them. Each comes out as the same
// transformations made by hand on the coded picture, on JPG and PNG alike.
// Identities have no data, and are left out of the items' places as
// writers leave them. Pictures derived from themselves, or through a chain
// deeper than the reader follows, are refused with a clear text.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "box_writer.h"
#include "heif_items.h"
#include "support.h"

namespace test {
namespace {

using testsupport::HeifFile;
using testsupport::HeifItem;

constexpr unsigned kWidth = 64, kHeight = 48;

// A picture whose every corner and quarter differs, coded losslessly:
// luma rises to the right and down, chroma per 2 x 2 block.
testsupport::CodedPicture Source()
{
    testsupport::YccPlanes planes;
    planes.width = kWidth;
    planes.height = kHeight;
    for (unsigned y = 0; y < kHeight; ++y)
        for (unsigned x = 0; x < kWidth; ++x)
            planes.plane[0].push_back(uint16_t(40 + 2 * x + y));
    for (unsigned y = 0; y < kHeight / 2; ++y)
        for (unsigned x = 0; x < kWidth / 2; ++x) {
            planes.plane[1].push_back(uint16_t(100 + x));
            planes.plane[2].push_back(uint16_t(150 - y));
        }
    return testsupport::EncodeLossless(planes, {});
}

// Transformations by hand, as an identity's properties make them.
Pixels Crop(const Pixels& in, size_t left, size_t top, size_t width, size_t height)
{
    Pixels out;
    out.width = width;
    out.height = height;
    for (size_t y = top; y < top + height; ++y)
        for (size_t x = left; x < left + width; ++x)
            for (int c = 0; c < 3; ++c)
                out.rgb.push_back(in.rgb[(y * in.width + x) * 3 + c]);
    return out;
}

// Turned a quarter anticlockwise `turns` times.
Pixels Turn(Pixels in, int turns)
{
    for (int t = 0; t < turns; ++t) {
        Pixels out;
        out.width = in.height;
        out.height = in.width;
        for (size_t y = 0; y < out.height; ++y)
            for (size_t x = 0; x < out.width; ++x)
                for (int c = 0; c < 3; ++c)
                    out.rgb.push_back(in.rgb[(x * in.width + (in.width - 1 - y)) * 3 + c]);
        in = std::move(out);
    }
    return in;
}

// Top and bottom exchanged: a mirror of axis 0, as libheif reads it.
Pixels FlipRows(const Pixels& in)
{
    Pixels out = in;
    const size_t row = in.width * 3;
    for (size_t y = 0; y < in.height; ++y)
        std::copy_n(in.rgb.begin() + (in.height - 1 - y) * row, row, out.rgb.begin() + y * row);
    return out;
}

// Four pictures of one size as the quarters of a grid, row by row.
Pixels Quarters(const std::vector<Pixels>& tiles)
{
    Pixels out;
    out.width = tiles[0].width * 2;
    out.height = tiles[0].height * 2;
    out.rgb.resize(out.width * out.height * 3);
    for (size_t t = 0; t < 4; ++t)
        for (size_t y = 0; y < tiles[t].height; ++y)
            std::copy_n(tiles[t].rgb.begin() + y * tiles[t].width * 3, tiles[t].width * 3,
                        out.rgb.begin() + ((t / 2 * tiles[t].height + y) * out.width + t % 2 * tiles[t].width) * 3);
    return out;
}

// An Exif item (its 4-byte offset, then TIFF data) holding one tag: the
// orientation.
std::string ExifItem(int orientation)
{
    testsupport::Boxes b;
    b.U32(0);
    b.Type("MM\0*");
    b.U32(8);
    b.U16(1);
    b.U16(0x0112);
    b.U16(3);
    b.U32(1);
    b.U16(unsigned(orientation));
    b.U16(0);
    b.U32(0);
    return b.Bytes();
}

// Item 1 the coded picture (properties 1 'hvcC', 2 its 'ispe'), then
// `more` properties from 3.
HeifFile OneCoded(const testsupport::CodedPicture& coded, const std::vector<std::string>& more)
{
    HeifFile file;
    file.items = {{1, "hvc1", coded.data}};
    file.properties = {coded.hvcC, testsupport::Ispe(kWidth, kHeight)};
    file.properties.insert(file.properties.end(), more.begin(), more.end());
    file.entries = {{1, {{1, true}, {2, false}}}};
    return file;
}

// An identity without data of `source`, with `properties`.
void AddIdentity(HeifFile& file, uint32_t id, uint32_t source, testsupport::Associations properties,
                 bool located = false)
{
    HeifItem item{id, "iden", ""};
    item.located = located;
    file.items.push_back(item);
    file.entries.push_back({id, std::move(properties)});
    file.references.push_back({"dimg", id, {source}});
}

struct Converted {
    Outcome jpeg, png;
    Bytes jpegBytes, pngBytes;
    ImgConvertInfo analysed{}; // as the import analyses the file
};

Converted ConvertBoth(const std::string& name, const std::string& heic)
{
    const std::string folder = NewFolder(name);
    WriteFile(folder + "/photo.heic", Bytes(heic.begin(), heic.end()));
    Converted out;
    out.jpeg = Convert(folder + "/photo.heic", folder + "/out.jpg", As("JPG"));
    out.png = Convert(folder + "/photo.heic", folder + "/out.png", As("PNG"));
    if (Exists(folder + "/out.jpg"))
        out.jpegBytes = ReadFile(folder + "/out.jpg");
    if (Exists(folder + "/out.png"))
        out.pngBytes = ReadFile(folder + "/out.png");
    IImgConvert* object = CrceateImgConvert();
    object->ReadImageInfo(&out.analysed, (folder + "/photo.heic").c_str(), 0, 0);
    ReleaseImgConvert(object);
    return out;
}

class IdentityItems : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        coded_ = new testsupport::CodedPicture(Source());
        const Converted plain = ConvertBoth("plain", testsupport::WriteHeifFile([] {
                                                HeifFile file = OneCoded(*coded_, {});
                                                file.primaries = {1};
                                                return file;
                                            }()));
        ASSERT_TRUE(plain.png.ok) << plain.png.error;
        source_ = new Pixels(DecodePixels(plain.pngBytes, "PNG"));
        ASSERT_EQ(source_->width, kWidth);
    }
    static void TearDownTestSuite()
    {
        delete coded_;
        delete source_;
    }
    static testsupport::CodedPicture* coded_;
    static Pixels* source_;
};
testsupport::CodedPicture* IdentityItems::coded_ = nullptr;
Pixels* IdentityItems::source_ = nullptr;

TEST_F(IdentityItems, ComeOutAsTheirTransformationsMadeByHand)
{
    using testsupport::Clap;
    using testsupport::Irot;
    using testsupport::Ispe;
    struct Case {
        const char* name;
        std::string heic;
        Pixels expected;
    };
    std::vector<Case> cases;
    const Pixels& source = *source_;
    {
        // 3 crop to 32 x 24 from (8, 6), 4 turn, 5 the Exif block
        HeifFile file = OneCoded(*coded_, {Clap(32, 24, -8, -6), Irot(1)});
        AddIdentity(file, 2, 1, {{2, false}, {3, true}, {4, true}});
        file.items.push_back({3, "Exif", ExifItem(6)});
        file.references.push_back({"cdsc", 3, {2}});
        file.primaries = {2};
        cases.push_back({"a crop then a turn as the primary picture", testsupport::WriteHeifFile(file),
                         Turn(Crop(source, 8, 6, 32, 24), 1)});
    }
    {
        // The same properties listed the other way round: turned, then cropped.
        HeifFile file = OneCoded(*coded_, {Clap(24, 32, -4, 2), Irot(1)});
        AddIdentity(file, 2, 1, {{2, false}, {4, true}, {3, true}});
        file.primaries = {2};
        cases.push_back({"a turn then a crop", testsupport::WriteHeifFile(file), Crop(Turn(source, 1), 8, 18, 24, 32)});
    }
    {
        HeifFile file = OneCoded(*coded_, {Irot(3)});
        AddIdentity(file, 2, 1, {{2, false}, {3, true}});
        file.primaries = {2};
        cases.push_back({"a turn alone", testsupport::WriteHeifFile(file), Turn(source, 3)});
    }
    {
        // 2 turns item 1; 3, the primary, crops item 2 (48 x 64) to 24 x 32
        // from (16, 10), turns it twice and mirrors it.
        HeifFile file = OneCoded(*coded_, {Irot(1), Ispe(48, 64), Clap(24, 32, 4, -6), Irot(2), testsupport::Imir(0)});
        AddIdentity(file, 2, 1, {{2, false}, {3, true}});
        AddIdentity(file, 3, 2, {{4, false}, {5, true}, {6, true}, {7, true}});
        file.primaries = {3};
        cases.push_back({"an identity of an identity", testsupport::WriteHeifFile(file),
                         FlipRows(Turn(Crop(Turn(source, 1), 16, 10, 24, 32), 2))});
    }
    {
        // Four crops of 32 x 24 as the quarters of a grid, in another order
        // than they lie in the picture.
        const int offsets[4][2] = {{16, 12}, {-16, 12}, {16, -12}, {-16, -12}};
        HeifFile file = OneCoded(*coded_, {Ispe(kWidth, kHeight)});
        std::vector<Pixels> tiles;
        HeifFile::Reference grid{"dimg", 10, {}};
        for (uint32_t t = 0; t < 4; ++t) {
            file.properties.push_back(Clap(32, 24, offsets[t][0], offsets[t][1]));
            AddIdentity(file, 2 + t, 1, {{2, false}, {unsigned(4 + t), true}});
            grid.to.push_back(2 + t);
            tiles.push_back(Crop(source, size_t(16 + offsets[t][0]), size_t(12 + offsets[t][1]), 32, 24));
        }
        file.items.push_back({10, "grid", testsupport::GridData(2, 2, kWidth, kHeight)});
        file.entries.push_back({10, {{3, false}}});
        file.references.push_back(grid);
        file.primaries = {10};
        cases.push_back({"a grid of cropped identities", testsupport::WriteHeifFile(file), Quarters(tiles)});
        // That grid cropped to 40 x 30 from (12, 9) and turned by an
        // identity whose 'ispe' says what the grid's says.
        file.properties.push_back(Clap(40, 30, 0, 0));
        file.properties.push_back(Irot(1));
        const auto last = unsigned(file.properties.size());
        AddIdentity(file, 20, 10, {{3, false}, {last - 1, true}, {last, true}});
        file.primaries = {20};
        cases.push_back({"an identity over a grid", testsupport::WriteHeifFile(file),
                         Turn(Crop(Quarters(tiles), 12, 9, 40, 30), 1)});
    }
    {
        // Listed among the places, with no extents.
        HeifFile file = OneCoded(*coded_, {Clap(32, 24, -8, -6), Irot(1)});
        AddIdentity(file, 2, 1, {{2, false}, {3, true}, {4, true}}, true);
        file.primaries = {2};
        cases.push_back(
            {"an identity with an empty place", testsupport::WriteHeifFile(file), Turn(Crop(source, 8, 6, 32, 24), 1)});
    }
    const auto check = [](const Case& c) {
        SCOPED_TRACE(c.name);
        const Converted out = ConvertBoth("identity", c.heic);
        ASSERT_TRUE(out.jpeg.ok) << out.jpeg.error;
        ASSERT_TRUE(out.png.ok) << out.png.error;
        EXPECT_EQ(out.png.readWidth, c.expected.width);
        EXPECT_EQ(out.png.readHeight, c.expected.height);
        EXPECT_EQ(out.analysed.failed, 0);
        EXPECT_EQ(out.analysed.width, c.expected.width);
        EXPECT_EQ(out.analysed.height, c.expected.height);
        const Pixels png = DecodePixels(out.pngBytes, "PNG");
        const Pixels jpeg = DecodePixels(out.jpegBytes, "JPG");
        ASSERT_EQ(png.width, c.expected.width);
        ASSERT_EQ(png.height, c.expected.height);
        EXPECT_TRUE(png.rgb == c.expected.rgb) << "mean difference " << MeanDifference(png, c.expected);
        ASSERT_EQ(jpeg.width, c.expected.width);
        ASSERT_EQ(jpeg.height, c.expected.height);
        EXPECT_LT(MeanDifference(jpeg, c.expected), 2.0);
    };
    for (const Case& c : cases)
        check(c);
}

TEST_F(IdentityItems, KeepTheirExifWithTheTurnAlreadyMade)
{
    HeifFile file = OneCoded(*coded_, {testsupport::Irot(3)});
    AddIdentity(file, 2, 1, {{2, false}, {3, true}});
    file.items.push_back({3, "Exif", ExifItem(8)});
    file.references.push_back({"cdsc", 3, {2}});
    file.primaries = {2};
    const Converted out = ConvertBoth("exif", testsupport::WriteHeifFile(file));
    ASSERT_TRUE(out.jpeg.ok) << out.jpeg.error;
    ASSERT_TRUE(out.png.ok) << out.png.error;
    // Carried over, with its orientation upright.
    EXPECT_EQ(ExifValue(out.jpegBytes, "", "Orientation"), "1");
    EXPECT_EQ(Measure(out.jpegBytes, "JPG").width, kHeight);
}

TEST_F(IdentityItems, DerivedFromThemselvesOrTooDeepAreRefused)
{
    struct Case {
        const char* name;
        std::function<void(HeifFile&, bool)> make; // the identities, located or not
        const char* text;
    };
    const char* loop = "is damaged: its picture is derived from itself";
    const std::vector<Case> cases = {
        {"an identity of itself",
         [](HeifFile& file, bool located) {
             AddIdentity(file, 2, 2, {{2, false}}, located);
             file.primaries = {2};
         },
         loop},
        {"two identities of each other",
         [](HeifFile& file, bool located) {
             AddIdentity(file, 2, 3, {{2, false}}, located);
             AddIdentity(file, 3, 2, {{2, false}}, located);
             file.primaries = {2};
         },
         loop},
        {"a loop behind a sound identity",
         [](HeifFile& file, bool located) {
             AddIdentity(file, 2, 3, {{2, false}}, located);
             AddIdentity(file, 3, 4, {{2, false}}, located);
             AddIdentity(file, 4, 3, {{2, false}}, located);
             file.primaries = {2};
         },
         loop},
        {"a chain of 40 identities",
         [](HeifFile& file, bool located) {
             for (uint32_t id = 2; id < 42; ++id)
                 AddIdentity(file, id, id - 1, {{2, false}}, located);
             file.primaries = {41};
         },
         "is damaged: its picture is derived through more than 16 pictures"},
        // libheif follows such a chain one call within another, past the
        // end of its stack; the boxes lie beyond the file's first 64 KiB.
        {"a chain of 12,000 identities",
         [](HeifFile& file, bool located) {
             for (uint32_t id = 2; id < 12002; ++id)
                 AddIdentity(file, id, id - 1, {{2, false}}, located);
             file.primaries = {12001};
         },
         "is damaged: its picture is derived through more than 16 pictures"},
    };
    for (const Case& c : cases)
        for (const bool located : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (located ? ", listed among the places" : ""));
            HeifFile file = OneCoded(*coded_, {});
            c.make(file, located);
            const Converted out = ConvertBoth("refused", testsupport::WriteHeifFile(file));
            EXPECT_FALSE(out.jpeg.ok);
            EXPECT_FALSE(out.png.ok);
            EXPECT_NE(out.png.error.find(c.text), std::string::npos) << out.png.error;
            EXPECT_EQ(out.jpeg.error, out.png.error);
            EXPECT_TRUE(out.jpegBytes.empty());
            EXPECT_TRUE(out.pngBytes.empty());
        }
}

// A file of one movie track of HEVC pictures and no still picture.
std::string SequenceOnly(const testsupport::CodedPicture& coded)
{
    testsupport::Boxes b;
    size_t box = b.Open("ftyp");
    b.Type("msf1");
    b.U32(0);
    for (const char* brand : {"msf1", "iso8", "hevc"})
        b.Type(brand);
    b.Close(box);
    box = b.Open("moov");
    const size_t mvhd = b.OpenFull("mvhd", 0, 0);
    for (int i = 0; i < 25; ++i)
        b.U32(i == 2 ? 1000 : i == 4 ? 0x00010000 : i == 5 ? 0x01000000 : 0);
    b.Close(mvhd);
    b.Close(box);
    box = b.Open("mdat");
    b.Raw(coded.data);
    b.Close(box);
    return b.Bytes();
}

TEST_F(IdentityItems, PicturesStillRefusedGetOneTextOnEveryOutput)
{
    struct Case {
        const char* name;
        std::string heic;
    };
    std::vector<Case> cases;
    for (const char* type : {"avc1", "lhv1"}) {
        HeifFile file = OneCoded(*coded_, {});
        file.items[0].type = type;
        file.primaries = {1};
        cases.push_back({type, testsupport::WriteHeifFile(file)});
        // The same as an identity's source.
        AddIdentity(file, 2, 1, {{2, false}});
        file.primaries = {2};
        cases.push_back({type, testsupport::WriteHeifFile(file)});
    }
    cases.push_back({"a sequence of pictures only", SequenceOnly(*coded_)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Converted out = ConvertBoth("kept", c.heic);
        EXPECT_FALSE(out.png.ok);
        EXPECT_FALSE(out.jpeg.ok);
        EXPECT_EQ(out.jpeg.error, out.png.error);
        EXPECT_FALSE(out.png.error.empty());
        EXPECT_TRUE(out.jpegBytes.empty());
    }
}

} // namespace
} // namespace test
