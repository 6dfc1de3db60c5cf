// How a HEIF file's primary picture is turned and what it is made of, read
// from its boxes, and which pictures the direct road into JPEG takes: every
// layout the format allows for the few boxes it takes, transforms that make
// the turn libheif's business, files of the tests' encoders, and damaged or
// cut boxes, which are never read.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "heif_boxes.h"
#include "heif_decode_graph.h"
#include "heif_grid.h"
#include "heif_items.h"
#include "heif_layout.h"
#include "heif_tamper.h"

namespace imaging {
namespace {

std::string Be(uint64_t value, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += i < 8 ? char(value >> (8 * i) & 0xff) : '\0'; // wider than 64 bits: leading zeros
    return out;
}

std::string Box(const std::string& type, const std::string& content)
{
    return Be(8 + content.size(), 4) + type + content;
}

std::string FullBox(const std::string& type, int version, const std::string& content)
{
    return Box(type, Be(version, 1) + Be(0, 3) + content);
}

// Properties 1 'hvcC', 2 'irot' (a quarter turn clockwise), 3 'imir', 4
// 'clap'; item 1 (the picture) gets `primary`, item 2 (a tile or a source)
// gets 1 and `other`, each index with its essential bit set. ipma version 1
// has 32-bit item ids, flag 1 15-bit indexes.
std::string Properties(const std::vector<int>& primary, const std::vector<int>& other = {}, int version = 0,
                       int flags = 0)
{
    const std::string ipco = Box("ipco", Box("hvcC", std::string(23, '\0')) + Box("irot", Be(3, 1)) +
                                             Box("imir", Be(0, 1)) + Box("clap", std::string(32, '\0')));
    const int idBytes = version < 1 ? 2 : 4, indexBytes = flags & 1 ? 2 : 1;
    const auto entry = [&](uint32_t id, const std::vector<int>& indexes) {
        std::string out = Be(id, idBytes) + Be(indexes.size(), 1);
        for (int index : indexes)
            out += Be(uint64_t(index) | (uint64_t(1) << (8 * indexBytes - 1)), indexBytes);
        return out;
    };
    std::vector<int> otherIndexes = {1};
    otherIndexes.insert(otherIndexes.end(), other.begin(), other.end());
    return ipco + Box("ipma", Be(version, 1) + Be(flags, 3) + Be(2, 4) + entry(1, primary) + entry(2, otherIndexes));
}

// ftyp, then meta with item 1 primary (pitm of `pitmVersion`) and `properties`.
std::string File(const std::string& properties, int pitmVersion = 0, bool withPitm = true)
{
    const std::string pitm = FullBox("pitm", pitmVersion, Be(1, pitmVersion ? 4 : 2));
    const std::string hdlr = FullBox("hdlr", 0, Be(0, 4) + "pict" + Be(0, 12) + std::string(1, '\0'));
    const std::string iprp = properties.empty() ? "" : Box("iprp", properties);
    return Box("ftyp", "heic" + Be(0, 4) + "mif1heic") + FullBox("meta", 0, hdlr + (withPitm ? pitm : "") + iprp);
}

// The primary item as read; `read` false when the boxes could not be read.
struct Read {
    bool read = false;
    PrimaryItem item;
};

Read Primary(const std::string& file)
{
    Read out;
    out.read = ReadPrimaryItem(reinterpret_cast<const unsigned char*>(file.data()), file.size(), out.item);
    return out;
}

// What decoding the whole file's primary picture takes.
DecodeGraph Graph(const std::string& file)
{
    const auto* data = reinterpret_cast<const unsigned char*>(file.data());
    MetaBoxes meta;
    if (!ReadMeta(data, file.size(), meta))
        return {};
    return ReadDecodeGraph(meta, data, file.size(), file.size(), nullptr);
}

TEST(HeifBoxes, TurnOfThePrimaryItemAndOtherTransforms)
{
    const struct {
        const char* name;
        std::string file;
        int quarterTurns;
        bool otherTransforms;
    } cases[] = {
        {"no properties", File(""), 0, false},
        {"not turned", File(Properties({1})), 0, false},
        {"turned", File(Properties({1, 2})), 3, false},
        {"turned, 32-bit ids and 15-bit indexes", File(Properties({1, 2}, {}, 1, 1), 1), 3, false},
        {"turned and mirrored", File(Properties({2, 3})), 3, true},
        {"cropped", File(Properties({4})), 0, true},
        {"another item turned", File(Properties({1}, {2})), 0, true},
        // Boxes before meta are stepped over whatever their size field says.
        {"after a box", Box("free", std::string(100, 'x')) + File(Properties({2})).substr(24), 3, false},
        {"after a 64-bit box", Be(1, 4) + "free" + Be(16 + 5, 8) + "xxxxx" + File(Properties({2})).substr(24), 3,
         false},
        {"before a box up to the end", File(Properties({2})) + Be(0, 4) + "mdat" + "coded data", 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = Primary(c.file);
        ASSERT_TRUE(read.read);
        EXPECT_EQ(read.item.quarterTurns, c.quarterTurns);
        EXPECT_EQ(read.item.otherTransforms, c.otherTransforms);
    }
}

TEST(HeifBoxes, DamagedOrCutBoxesAreNotRead)
{
    const std::string file = File(Properties({2}));
    for (size_t size = 0; size < file.size(); ++size)
        EXPECT_FALSE(Primary(file.substr(0, size)).read) << "cut at " << size;
    std::string tooLong = file;
    tooLong[24 + 3] = char(0xff); // meta's size runs past the end
    EXPECT_FALSE(Primary(tooLong).read);
    std::string tooShort = file;
    tooShort.replace(0, 4, Be(4, 4)); // a size smaller than the box's own header
    EXPECT_FALSE(Primary(tooShort).read);
    EXPECT_FALSE(Primary(File(Properties({9}))).read) << "a property index past ipco's last";
    EXPECT_FALSE(Primary(File(Properties({2}), 0, false)).read) << "no primary item";
    PrimaryItem item;
    EXPECT_FALSE(ReadPrimaryItem(nullptr, 0, item));
}

// The parameter-set arrays of an 'hvcC' (their count first) of a small
// picture coded with `signal` in its stream.
std::string ParameterSets(const testsupport::StreamSignal& signal)
{
    return testsupport::EncodeLossless(testsupport::FlatPlanes(32, 128, 128, 128), signal)
        .hvcC.substr(30); // after the box's fixed fields
}

const testsupport::StreamSignal kFullRange{};

// A file whose primary item 1 is one coded HEVC picture of 64 x 64: its
// 'hvcC' (`chroma` 1 is 4:2:0; `sets` its parameter-set arrays), its
// 'ispe', then `more` properties.
std::string HevcFile(const std::vector<std::string>& more = {}, int chroma = 1, int bits = 8,
                     const std::string& sets = ParameterSets(kFullRange))
{
    const std::string hvcC = Box("hvcC", Be(1, 1) + Be(1, 1) + Be(0, 4) + Be(0, 6) + Be(90, 1) + Be(0xf000, 2) +
                                             Be(0xfc, 1) + Be(0xfc | chroma, 1) + Be(0xf8 | (bits - 8), 1) +
                                             Be(0xf8 | (bits - 8), 1) + Be(0, 2) + Be(0x0f, 1) + sets);
    const std::string ispe = FullBox("ispe", 0, Be(64, 4) + Be(64, 4));
    std::string ipco = hvcC + ispe, associations;
    for (const std::string& property : more)
        ipco += property;
    const int count = 2 + int(more.size());
    for (int i = 1; i <= count; ++i)
        associations += Be(0x80 | i, 1);
    const std::string ipma = FullBox("ipma", 0, Be(1, 4) + Be(1, 2) + Be(count, 1) + associations);
    const std::string iinf = FullBox("iinf", 0, Be(1, 2) + FullBox("infe", 2, Be(1, 2) + Be(0, 2) + "hvc1" + '\0'));
    const std::string iloc = FullBox(
        "iloc", 0, Be(0x44, 1) + Be(0, 1) + Be(1, 2) + Be(1, 2) + Be(0, 2) + Be(1, 2) + Be(1000, 4) + Be(10, 4));
    const std::string pitm = FullBox("pitm", 0, Be(1, 2));
    return Box("ftyp", "heic" + Be(0, 4) + "mif1heic") +
           FullBox("meta", 0, pitm + iinf + iloc + Box("iprp", Box("ipco", ipco) + ipma));
}

std::string Nclx(int matrix, bool fullRange)
{
    return Box("colr", "nclx" + Be(1, 2) + Be(13, 2) + Be(matrix, 2) + Be(fullRange ? 0x80 : 0, 1));
}

TEST(HeifBoxes, TheDirectRoadTakesTurned420PicturesInJpegColoursOnly)
{
    const std::string limitedStream = ParameterSets({true, false, 1, 13, 6});
    const std::string silentStream = ParameterSets({false, true, 2, 2, 2});
    const std::string bt709Stream = ParameterSets({true, true, 1, 1, 1});
    const struct {
        const char* name;
        std::string file;
        const char* declines; // a part of the reason the road gives, "" when it takes the picture
        int bits, quarterTurns;
        bool fullRange = true;
    } cases[] = {
        {"plain", HevcFile(), "", 8, 0},
        {"turned", HevcFile({Box("irot", Be(1, 1))}), "", 8, 1},
        {"10-bit", HevcFile({}, 1, 10), "", 10, 0},
        {"full-range BT.601", HevcFile({Nclx(6, true)}), "", 8, 0},
        {"full range, matrix unsaid", HevcFile({Nclx(2, true)}), "", 8, 0},
        {"a colour profile", HevcFile({Box("colr", "prof" + std::string(16, 'p'))}), "", 8, 0},
        {"limited range", HevcFile({Nclx(6, false)}), "", 8, 0, false},
        {"BT.709", HevcFile({Nclx(1, true)}), "matrix", 0, 0},
        {"stream at limited range", HevcFile({}, 1, 8, limitedStream), "", 8, 0, false},
        {"stream silent: limited range", HevcFile({}, 1, 8, silentStream), "", 8, 0, false},
        {"stream silent, a profile", HevcFile({Box("colr", "prof" + std::string(16, 'p'))}, 1, 8, silentStream), "", 8,
         0, false},
        {"stream silent, 'nclx' full", HevcFile({Nclx(6, true)}, 1, 8, silentStream), "", 8, 0},
        {"stream BT.709", HevcFile({}, 1, 8, bt709Stream), "matrix", 0, 0},
        {"stream BT.709, 'nclx' BT.601", HevcFile({Nclx(6, true)}, 1, 8, bt709Stream), "", 8, 0},
        {"no parameter sets to read", HevcFile({}, 1, 8, Be(0, 1)), "colours cannot be read", 0, 0},
        {"mirrored", HevcFile({Box("imir", Be(0, 1))}), "a mirror", 0, 0},
        {"cropped", HevcFile({Box("clap", std::string(32, '\0'))}), "a crop", 0, 0},
        {"4:2:2", HevcFile({}, 2), "4:2:0", 0, 0},
        {"4:4:4", HevcFile({}, 3), "4:2:0", 0, 0},
        {"12-bit", HevcFile({}, 1, 12), "4:2:0", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HevcLayout layout;
        const auto* data = reinterpret_cast<const unsigned char*>(c.file.data());
        const imaging::Error declined = ReadHevcLayout(data, c.file.size(), layout);
        ASSERT_NE(declined.Reason().find(c.declines), std::string::npos) << declined.Reason();
        ASSERT_EQ(bool(declined), *c.declines != '\0') << declined.Reason();
        if (declined)
            continue;
        EXPECT_EQ(layout.bits, c.bits);
        EXPECT_EQ(layout.quarterTurns, c.quarterTurns);
        EXPECT_EQ(layout.fullRange, c.fullRange);
        EXPECT_EQ(layout.width, 64u);
        ASSERT_EQ(layout.tiles.size(), 1u);
        ASSERT_EQ(layout.tiles[0].extents.size(), 1u);
        EXPECT_EQ(layout.tiles[0].extents[0].offset, 1000u);
        EXPECT_EQ(layout.tiles[0].extents[0].length, 10u);
    }
    // Cut anywhere, the boxes are not read.
    const std::string file = HevcFile({Nclx(6, true)});
    for (size_t size = 0; size < file.size(); ++size) {
        HevcLayout layout;
        EXPECT_TRUE(ReadHevcLayout(reinterpret_cast<const unsigned char*>(file.data()), size, layout)) << size;
    }
}

TEST(HeifBoxes, FilesOfTheEncoders)
{
    std::vector<unsigned char> rgb(600 * 400 * 3, 128);
    testsupport::HeifGridOptions portrait;
    portrait.exifOrientation = 6;
    portrait.rotationProperty = true;
    testsupport::HeifGridOptions small;
    small.tileWidth = small.tileHeight = 64;
    const std::string oneTile = testsupport::WriteHeifGrid(rgb.data(), 64, 64, small);
    const struct {
        const char* name;
        std::string file;
        int quarterTurns;
        char type[5];
        uint64_t codedPictures, codedWidth, codedHeight;
        uint64_t width, height; // as it decodes
    } cases[] = {
        {"grid", testsupport::WriteHeifGrid(rgb.data(), 600, 400), 0, "grid", 2, 512, 512, 600, 400},
        {"portrait grid", testsupport::WriteHeifGrid(rgb.data(), 600, 400, portrait), 3, "grid", 2, 512, 512, 400, 600},
        {"single picture", testsupport::WriteHeifPicture(rgb.data(), 600, 400), 0, "hvc1", 1, 600, 400, 600, 400},
        {"one tile under a large canvas", testsupport::WithGridCanvas(oneTile, 8192, 8192), 0, "grid", 1, 64, 64, 8192,
         8192},
        {"one tile repeated", testsupport::WithRepeatedTile(oneTile, 30, 20), 0, "grid", 600, 64, 64, 1920, 1280},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = Primary(c.file);
        ASSERT_TRUE(read.read);
        EXPECT_EQ(read.item.quarterTurns, c.quarterTurns);
        EXPECT_FALSE(read.item.otherTransforms);
        EXPECT_EQ(read.item.type, FourCc(c.type));
        const DecodeGraph graph = Graph(c.file);
        ASSERT_TRUE(graph.read);
        EXPECT_EQ(graph.derived, c.type == std::string("grid"));
        EXPECT_EQ(graph.codedPictures, c.codedPictures);
        EXPECT_EQ(graph.codedWidth, c.codedWidth);
        EXPECT_EQ(graph.codedHeight, c.codedHeight);
        EXPECT_FALSE(graph.codedUnsized);
        EXPECT_EQ(graph.width, c.width);
        EXPECT_EQ(graph.height, c.height);
    }
}

} // namespace
} // namespace imaging
