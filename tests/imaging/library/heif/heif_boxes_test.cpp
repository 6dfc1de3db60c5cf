// Whether a HEIF file's primary picture is a grid, read from its boxes:
// every layout the format allows for the few boxes it takes, files made by
// the tests' encoders, and damaged or cut boxes, which only ever say no.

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
};

// ftyp, then meta naming item 1 a grid and item 2 a coded tile.
std::string File(const Layout& layout)
{
    const std::string pitm = FullBox("pitm", layout.pitmVersion, Be(layout.primary, layout.pitmVersion ? 4 : 2));
    const std::string iinf = FullBox("iinf", layout.iinfVersion,
                                     Be(2, layout.iinfVersion ? 4 : 2) + Infe(layout.infeVersion, 1, "grid") +
                                         Infe(layout.infeVersion, 2, "hvc1"));
    const std::string hdlr = FullBox("hdlr", 0, Be(0, 4) + "pict" + Be(0, 12) + std::string(1, '\0'));
    return Box("ftyp", "heic" + Be(0, 4) + "mif1heic") +
           FullBox("meta", 0, hdlr + (layout.withPitm ? pitm : "") + iinf);
}

bool IsGrid(const std::string& file)
{
    return PrimaryIsGrid(reinterpret_cast<const unsigned char*>(file.data()), file.size());
}

TEST(HeifBoxes, PrimaryGridInEveryLayout)
{
    const struct {
        const char* name;
        Layout layout;
        bool grid;
    } cases[] = {
        {"16-bit ids", {}, true},
        {"32-bit ids", {1, 1, 3, 1, true}, true},
        {"primary is the tile", {0, 0, 2, 2, true}, false},
        {"primary not listed", {0, 0, 2, 7, true}, false},
        {"no primary item", {0, 0, 2, 1, false}, false},
        {"entries without item types", {0, 0, 1, 1, true}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsGrid(File(c.layout)), c.grid) << c.name;

    // The boxes before meta are stepped over whatever their size field says.
    const std::string tail = File({}).substr(24); // past ftyp
    EXPECT_TRUE(IsGrid(Box("free", std::string(100, 'x')) + tail));
    EXPECT_TRUE(IsGrid(Be(1, 4) + "free" + Be(16 + 5, 8) + "xxxxx" + tail)) << "64-bit box size";
    EXPECT_TRUE(IsGrid(File({}) + Be(0, 4) + "mdat" + "coded data up to the end")) << "box up to the end";
}

TEST(HeifBoxes, DamagedOrCutBoxesSayNo)
{
    const std::string file = File({});
    for (size_t size = 0; size < file.size(); ++size)
        EXPECT_FALSE(IsGrid(file.substr(0, size))) << "cut at " << size;
    std::string tooLong = file;
    tooLong[24 + 3] = char(0xff); // meta's size runs past the end
    EXPECT_FALSE(IsGrid(tooLong));
    std::string tooShort = file;
    tooShort.replace(0, 4, Be(4, 4)); // a size smaller than the box's own header
    EXPECT_FALSE(IsGrid(tooShort));
    EXPECT_FALSE(PrimaryIsGrid(nullptr, 0));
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
