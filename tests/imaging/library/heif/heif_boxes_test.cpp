// What a HEIF file's boxes say of its primary picture (a grid? turned?):
// every layout the format allows for the few boxes it takes, files made by
// the tests' encoders, and damaged or cut boxes, which are never read.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "heif_boxes.h"
#include "heif_grid.h"

namespace imaging {
namespace {

std::string Be(uint64_t value, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += char(value >> (8 * i) & 0xff);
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

// An item entry of `version` 2 (16-bit ids) or 3 (32-bit ids).
std::string Infe(int version, uint32_t id, const std::string& type)
{
    return FullBox("infe", version, Be(id, version == 2 ? 2 : 4) + Be(0, 2) + type + std::string(1, '\0'));
}

struct Layout {
    int pitmVersion = 0;
    int iinfVersion = 0;
    int infeVersion = 2;
    uint32_t primary = 1;
    bool withPitm = true;
    std::string properties; // iprp's content
};

// Properties 1 'hvcC', 2 'irot' (a quarter turn clockwise), 3 'imir'; item 2
// (the tile) gets 1 and `tile`, item 1 (the grid) gets `grid`, each index
// with its essential bit set. ipma version 1 has 32-bit item ids, flag 1
// 15-bit indexes.
std::string Properties(const std::vector<int>& grid, const std::vector<int>& tile = {}, int version = 0, int flags = 0)
{
    const std::string ipco =
        Box("ipco", Box("hvcC", std::string(23, '\0')) + Box("irot", Be(3, 1)) + Box("imir", Be(0, 1)));
    const int idBytes = version < 1 ? 2 : 4, indexBytes = flags & 1 ? 2 : 1;
    const auto entry = [&](uint32_t id, const std::vector<int>& indexes) {
        std::string out = Be(id, idBytes) + Be(indexes.size(), 1);
        for (int index : indexes)
            out += Be(uint64_t(index) | (uint64_t(1) << (8 * indexBytes - 1)), indexBytes);
        return out;
    };
    std::vector<int> tileIndexes = {1};
    tileIndexes.insert(tileIndexes.end(), tile.begin(), tile.end());
    const std::string ipma =
        Box("ipma", Be(version, 1) + Be(flags, 3) + Be(2, 4) + entry(1, grid) + entry(2, tileIndexes));
    return ipco + ipma;
}

// ftyp, then meta naming item 1 a grid and item 2 a coded tile.
std::string File(const Layout& layout)
{
    const std::string pitm = FullBox("pitm", layout.pitmVersion, Be(layout.primary, layout.pitmVersion ? 4 : 2));
    const std::string iinf = FullBox("iinf", layout.iinfVersion,
                                     Be(2, layout.iinfVersion ? 4 : 2) + Infe(layout.infeVersion, 1, "grid") +
                                         Infe(layout.infeVersion, 2, "hvc1"));
    const std::string hdlr = FullBox("hdlr", 0, Be(0, 4) + "pict" + Be(0, 12) + std::string(1, '\0'));
    const std::string iprp = layout.properties.empty() ? "" : Box("iprp", layout.properties);
    return Box("ftyp", "heic" + Be(0, 4) + "mif1heic") +
           FullBox("meta", 0, hdlr + (layout.withPitm ? pitm : "") + iinf + iprp);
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

bool IsGrid(const std::string& file) { return Primary(file).item.grid; }

TEST(HeifBoxes, PrimaryGridInEveryLayout)
{
    const struct {
        const char* name;
        Layout layout;
        bool grid;
    } cases[] = {
        {"16-bit ids", {}, true},
        {"32-bit ids", {1, 1, 3, 1, true, ""}, true},
        {"primary is the tile", {0, 0, 2, 2, true, ""}, false},
        {"primary not listed", {0, 0, 2, 7, true, ""}, false},
        {"entries without item types", {0, 0, 1, 1, true, ""}, false},
    };
    for (const auto& c : cases) {
        const Read read = Primary(File(c.layout));
        EXPECT_TRUE(read.read) << c.name;
        EXPECT_EQ(read.item.grid, c.grid) << c.name;
    }
    EXPECT_FALSE(Primary(File({0, 0, 2, 1, false, ""})).read) << "no primary item";

    // The boxes before meta are stepped over whatever their size field says.
    const std::string tail = File({}).substr(24); // past ftyp
    EXPECT_TRUE(IsGrid(Box("free", std::string(100, 'x')) + tail));
    EXPECT_TRUE(IsGrid(Be(1, 4) + "free" + Be(16 + 5, 8) + "xxxxx" + tail)) << "64-bit box size";
    EXPECT_TRUE(IsGrid(File({}) + Be(0, 4) + "mdat" + "coded data up to the end")) << "box up to the end";
}

TEST(HeifBoxes, TurnsAndOtherTransformsOfThePrimaryItem)
{
    const struct {
        const char* name;
        std::string properties;
        int quarterTurns;
        bool otherTransforms;
    } cases[] = {
        {"none", "", 0, false},
        {"turned", Properties({2}), 3, false},
        {"turned, 32-bit ids and 15-bit indexes", Properties({2}, {}, 1, 1), 3, false},
        {"turned and mirrored", Properties({2, 3}), 3, true},
        {"only the tile turned", Properties({}, {2, 3}), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Layout layout;
        layout.properties = c.properties;
        const Read read = Primary(File(layout));
        ASSERT_TRUE(read.read);
        EXPECT_TRUE(read.item.grid);
        EXPECT_EQ(read.item.quarterTurns, c.quarterTurns);
        EXPECT_EQ(read.item.otherTransforms, c.otherTransforms);
    }
    Layout pastTheEnd;
    pastTheEnd.properties = Properties({9});
    EXPECT_FALSE(Primary(File(pastTheEnd)).read) << "a property index past ipco's last";
}

TEST(HeifBoxes, DamagedOrCutBoxesAreNotRead)
{
    Layout layout;
    layout.properties = Properties({2});
    const std::string file = File(layout);
    for (size_t size = 0; size < file.size(); ++size)
        EXPECT_FALSE(Primary(file.substr(0, size)).read) << "cut at " << size;
    std::string tooLong = file;
    tooLong[24 + 3] = char(0xff); // meta's size runs past the end
    EXPECT_FALSE(Primary(tooLong).read);
    std::string tooShort = file;
    tooShort.replace(0, 4, Be(4, 4)); // a size smaller than the box's own header
    EXPECT_FALSE(Primary(tooShort).read);
    PrimaryItem item;
    EXPECT_FALSE(ReadPrimaryItem(nullptr, 0, item));
}

TEST(HeifBoxes, FilesOfTheEncoders)
{
    std::vector<unsigned char> rgb(600 * 400 * 3, 128);
    EXPECT_TRUE(IsGrid(testsupport::WriteHeifGrid(rgb.data(), 600, 400)));
    EXPECT_FALSE(IsGrid(testsupport::WriteHeifPicture(rgb.data(), 600, 400)));
    // libheif's encoder crops a picture of odd sides from one larger tile.
    EXPECT_TRUE(IsGrid(testsupport::WriteHeifPicture(rgb.data(), 599, 399)));
}

} // namespace
} // namespace imaging
