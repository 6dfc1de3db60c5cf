/*
 * Reads from the 'meta' boxes where the primary picture's HEVC data lies, and checks it against
 * the file. ReadHevcLayout takes an 'hvc1' item, or a 'grid' whose 'dimg' tiles are all 'hvc1'. It
 * refuses any property, chroma, depth, range or matrix the direct road does not take. Each tile
 * keeps its size, its extents and an index into the configurations, which tiles naming the same
 * 'hvcC' share. CheckHevcLayout then tests the result against itself and the file's size, and
 * GridColoursDiffer compares a grid's 'nclx' with each tile's stream.
 */
#include "heif_layout.h"

#include <map>
#include <string>

#include "heif_boxes.h"
#include "heif_grid_data.h"
#include "heif_meta.h"
#include "hevc_sps.h"
#include "picture_limits.h"

namespace imaging {
namespace {

constexpr size_t kLibheifMostTiles = 2000;

// How samples are read as colours: by an 'nclx' box or the HEVC stream.
struct SampleColours {
    // Set only from an 'nclx' that was read whole, or from a stream's video signal. ReadHevcLayout
    // refuses a tile whose colours stay unknown, so the defaults below are not used there.
    bool known = false;
    bool fullRange = true;
    uint64_t matrix = 2;
};

// What an item's properties say of its sides, turn, configuration and
// colours; its first 'nclx', when it has one.
struct ItemFacts {
    uint64_t width = 0, height = 0;
    int quarterTurns = 0;
    // The 1-based number of the item's 'hvcC' in MetaBoxes::properties, read as properties[hvcC -
    // 1]; 0 when the item has none.
    size_t hvcC = 0;
    SampleColours nclx;
};

// A matrix a JPEG holds: BT.601, or none named (read as BT.601).
bool JpegMatrix(uint64_t matrix) { return matrix == 2 || matrix == 5 || matrix == 6; }

// Why the road does not take an item, as its properties say; "" when it does.
std::string ReadFacts(const MetaBoxes& meta, uint64_t item, ItemFacts& facts)
{
    // The checks run in this order, so an item that is both mirrored and cropped is reported as a
    // mirror. facts is filled only when no check refuses.
    const ItemProperties read = ReadItemProperties(meta, item);
    if (read.turns > 1)
        return "two turns"; // libheif takes none of them
    if (read.mirrored)
        return "a mirror";
    if (read.cropped)
        return "a crop";
    if (read.layered)
        return "layers";
    if (read.sizeDamaged || read.turnDamaged)
        return "a damaged property";
    facts.width = read.width;
    facts.height = read.height;
    facts.quarterTurns = read.quarterTurns;
    facts.hvcC = read.hvcC;
    if (read.nclx)
        facts.nclx = {true, read.fullRange, read.matrix};
    return {};
}

std::string TypeText(uint32_t type)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        // Takes the most significant byte first, so FourCc("grid") reads back as "grid"; a byte
        // outside printable ASCII shows as '?'.
        const char c = char(type >> shift);
        text += c >= ' ' && c <= '~' ? c : '?';
    }
    return text;
}

// The parameter sets of an 'hvcC' box, each after a 4-byte size; false
// unless it is 4:2:0 at 8 to 10 bits with 4-byte NAL sizes in the data.
bool ReadConfig(Cursor hvcC, std::vector<uint8_t>& units, int& bits)
{
    // Skips the record's fixed head to reach chromaFormat. Then come luma depth, chroma depth, two
    // skipped bytes, the NAL size length and the count of arrays; each depth is stored less 8 in
    // its low three bits.
    hvcC.Skip(16);
    const auto chroma = hvcC.Read(1) & 3;
    const int luma = int(hvcC.Read(1) & 7) + 8;
    const int chromaBits = int(hvcC.Read(1) & 7) + 8;
    hvcC.Skip(2);
    const int lengthSize = int(hvcC.Read(1) & 3) + 1;
    const uint64_t arrays = hvcC.Read(1);
    // A chroma of 1 is 4:2:0, and the two depths must be equal and at most 10. lengthSize must be
    // 4, so the parameter sets and the coded data carry sizes of one length.
    if (!hvcC.Ok() || chroma != 1 || luma != chromaBits || luma > 10 || lengthSize != 4)
        return false;
    bits = luma;
    for (uint64_t a = 0; a < arrays && hvcC.Ok(); ++a) {
        hvcC.Skip(1);
        const uint64_t count = hvcC.Read(2);
        for (uint64_t n = 0; n < count && hvcC.Ok(); ++n) {
            const uint64_t size = hvcC.Read(2);
            const unsigned char* unit = hvcC.Here();
            if (!hvcC.Skip(size))
                return false;
            // Each unit is written with a 4-byte big-endian size in front: a 24-byte unit becomes
            // 00 00 00 18 followed by its bytes.
            for (int i = 3; i >= 0; --i)
                units.push_back(uint8_t(size >> (8 * i)));
            units.insert(units.end(), unit, unit + size);
        }
    }
    return hvcC.Ok();
}

// What a coded item's stream says of its colours; false when its
// configuration cannot be read.
bool StreamColours(Cursor hvcC, SampleColours& colours)
{
    std::vector<uint8_t> units;
    int bits = 8;
    VideoSignal signal;
    // The colours come from the first video signal that FirstVideoSignal finds among the parameter
    // sets ReadConfig gathered; a configuration that ReadConfig refuses gives none.
    if (!ReadConfig(hvcC, units, bits) || !FirstVideoSignal(units.data(), units.size(), signal))
        return false;
    colours = {true, signal.fullRange, signal.matrix};
    return true;
}

} // namespace

uint64_t HevcLayout::CodedBytes(const HevcTile& tile) const
{
    // The configuration counts once per tile, and the sum saturates. A 100-byte configuration with
    // extents of 5000 and 3000 gives 8100, and any sum past UINT64_MAX gives UINT64_MAX.
    uint64_t bytes = tile.config < configs.size() ? configs[tile.config].size() : 0;
    for (const HevcExtent& extent : tile.extents) {
        if (extent.length > UINT64_MAX - bytes)
            return UINT64_MAX;
        bytes += extent.length;
    }
    return bytes;
}

Error ReadHevcLayout(const unsigned char* data, size_t size, HevcLayout& layout)
{
    MetaBoxes meta;
    return ReadHevcLayout(ReadMeta(data, size, meta) ? &meta : nullptr, data, size, layout);
}

Error ReadHevcLayout(const MetaBoxes* boxes, const unsigned char* data, size_t size, HevcLayout& layout)
{
    const auto no = [](const std::string& why) { return Error(ErrorCode::Unsupported, why); };
    if (!boxes)
        return no("its boxes cannot be read from the file's head");
    const MetaBoxes& meta = *boxes;
    if (!meta.locationsRead)
        return no("its item locations cannot be read");
    const auto typeOf = [&](uint64_t id) {
        const auto found = meta.types.find(id);
        return found == meta.types.end() ? 0u : found->second;
    };
    ItemFacts primary;
    if (const std::string why = ReadFacts(meta, meta.primary, primary); !why.empty())
        return no("its picture has " + why);
    HevcLayout read;
    read.item = meta.primary;
    read.quarterTurns = primary.quarterTurns;
    std::vector<uint64_t> tiles;
    if (typeOf(meta.primary) == FourCc("hvc1")) {
        tiles.push_back(meta.primary);
        read.width = uint32_t(primary.width);
        read.height = uint32_t(primary.height);
    } else if (typeOf(meta.primary) == FourCc("grid")) {
        // A grid's tiles are the items its 'dimg' reference names, kept in that order.
        const auto found = meta.sources.find(meta.primary);
        GridData grid;
        if (found == meta.sources.end() || !ReadGridData(meta, meta.primary, data, size, grid))
            return no("its grid cannot be read");
        read.rows = grid.rows;
        read.columns = grid.columns;
        read.width = grid.width;
        read.height = grid.height;
        tiles = found->second;
        // libheif refuses a grid of this many tiles (too many decodes for
        // one picture): its road answers for it.
        if (tiles.size() >= kLibheifMostTiles)
            return no("its grid has " + std::to_string(tiles.size()) + " tiles");
    } else {
        return no("its picture is an '" + TypeText(typeOf(meta.primary)) + "' item, not HEVC");
    }
    std::map<size_t, size_t> configOf; // property number -> config
    bool rangeKnown = false;
    for (uint64_t id : tiles) {
        ItemFacts facts;
        if (typeOf(id) != FourCc("hvc1"))
            return no("a tile is an '" + TypeText(typeOf(id)) + "' item, not HEVC");
        if (const std::string why = ReadFacts(meta, id, facts); !why.empty())
            return no("a tile has " + why);
        if (!facts.hvcC)
            return no("a tile has no decoder configuration");
        // Only the primary item may carry a turn. For a single 'hvc1' item that turn is the
        // picture's own; a grid's tiles must not be turned.
        if (id != meta.primary && facts.quarterTurns)
            return no("a tile is turned");
        if (read.tiles.empty()) {
            read.tileWidth = uint32_t(facts.width);
            read.tileHeight = uint32_t(facts.height);
        }
        HevcTile tile;
        tile.width = uint32_t(facts.width);
        tile.height = uint32_t(facts.height);
        // Keyed by property number, so tiles that name one 'hvcC' share one configuration: 48
        // tiles all naming property 3 give one entry, and each tile.config is 0. Depth is compared
        // only when a configuration is added.
        const auto [number, added] = configOf.emplace(facts.hvcC, read.configs.size());
        if (added) {
            int bits = 8;
            read.configs.emplace_back();
            if (!ReadConfig(meta.properties[facts.hvcC - 1].content, read.configs.back(), bits))
                return no("its decoder configuration is not 4:2:0 at 8 to 10 bits");
            if (read.configs.size() > 1 && bits != read.bits)
                return no("its tiles differ in depth");
            read.bits = bits;
        }
        tile.config = number->second;
        // The picture's 'nclx' wins, then the tile's; else its stream says.
        SampleColours colours = primary.nclx.known ? primary.nclx : facts.nclx;
        if (!colours.known && !StreamColours(meta.properties[facts.hvcC - 1].content, colours))
            return no("its stream's colours cannot be read");
        if (!JpegMatrix(colours.matrix))
            return no("its colours use a matrix a JPEG does not hold");
        // Range must agree across all tiles, while the matrix need only be one that JpegMatrix
        // takes.
        if (rangeKnown && colours.fullRange != read.fullRange)
            return no("its tiles differ in range");
        read.fullRange = colours.fullRange;
        rangeKnown = true;
        const auto location = meta.locations.find(id);
        // Only method 0, offsets into this file, is taken. 'idat' (1), another file (-1, as
        // ReadLocations marks it) and a tile with no extents are all refused.
        if (location == meta.locations.end() || location->second.first != 0 || location->second.second.empty())
            return no("its coded data is not in the file's own data");
        for (const ItemExtent& extent : location->second.second)
            tile.extents.push_back({extent.offset, extent.length});
        read.tiles.push_back(std::move(tile));
    }
    // A grid's tiles keep chroma samples in pairs; whether the tiles fit
    // the grid is CheckHevcLayout's to say.
    if (tiles.size() > 1 && (read.tileWidth % 2 || read.tileHeight % 2))
        return no("its tiles have a side of odd length");
    layout = std::move(read);
    return {};
}

Error Damaged(const std::string& why) { return Error(ErrorCode::Unreadable, "is damaged: " + why); }

Error CheckHevcLayout(const HevcLayout& layout, uint64_t fileSize)
{
    if (Error tooLarge = CheckPictureLimits(layout.width, layout.height))
        return tooLarge;
    const uint64_t cells = uint64_t(layout.columns) * layout.rows;
    if (layout.tiles.size() != cells)
        return Damaged("its grid of " + std::to_string(layout.columns) + " x " + std::to_string(layout.rows) +
                       " tiles names " + std::to_string(layout.tiles.size()));
    // Every tile takes more than kMinTileBytes of the file. A 1000-byte file has room for 31
    // tiles, so a grid of 32 cells is refused.
    if (cells > fileSize / kMinTileBytes)
        return Damaged("its picture is made of " + std::to_string(cells) + " tiles, more than its file has room for");
    const uint64_t w = layout.tileWidth, h = layout.tileHeight;
    for (const HevcTile& tile : layout.tiles)
        if (tile.width != w || tile.height != h)
            return Damaged("its tiles differ in size");
    // Tiles cover the picture, none lies wholly outside it, and none is
    // larger than the picture rounded up to whole coding blocks (each is
    // decoded at its own size).
    if (!w || !h || !layout.width || !layout.height || w * layout.columns < layout.width ||
        h * layout.rows < layout.height)
        return Damaged("its tiles do not cover its picture");
    // The last row and column must start inside the picture, and no tile may be larger than its
    // side rounded up to 64. For width 1000 with 512-wide tiles, 2 columns pass: 1024 covers it
    // and 512 starts inside. With 3 columns the third would start at 1024, outside.
    if (w * (layout.columns - 1) >= layout.width || h * (layout.rows - 1) >= layout.height ||
        w > InCodingBlocks(layout.width) || h > InCodingBlocks(layout.height))
        return Damaged("its tiles (" + std::to_string(w) + " x " + std::to_string(h) +
                       ") are larger than its picture needs");
    for (const HevcTile& tile : layout.tiles) {
        if (tile.config >= layout.configs.size())
            return Damaged("a tile has no decoder configuration");
        for (const HevcExtent& extent : tile.extents)
            if (extent.offset > fileSize || extent.length > fileSize - extent.offset)
                return Damaged("its picture's data lies past the end of the file");
        // Extents may repeat or overlap, so their sum can exceed the file even though each lies
        // within it. Two 8000-byte extents in a 10000-byte file give 16000 plus the configuration,
        // which is refused.
        if (layout.CodedBytes(tile) > fileSize + layout.configs[tile.config].size())
            return Damaged("a tile's coded data is larger than its file");
    }
    return {};
}

bool GridColoursDiffer(const unsigned char* data, size_t size, bool fullRange, uint64_t matrix)
{
    MetaBoxes meta;
    return GridColoursDiffer(ReadMeta(data, size, meta) ? &meta : nullptr, fullRange, matrix);
}

bool GridColoursDiffer(const MetaBoxes* boxes, bool fullRange, uint64_t matrix)
{
    if (!boxes)
        return true;
    const MetaBoxes& meta = *boxes;
    const auto type = meta.types.find(meta.primary);
    const auto tiles = meta.sources.find(meta.primary);
    // Only a grid with a 'dimg' list is compared; anything else never differs.
    if (type == meta.types.end() || type->second != FourCc("grid") || tiles == meta.sources.end())
        return false;
    // Every matrix a JPEG holds compares as 6, so 2, 5 and 6 are the same; any other value
    // compares as it is.
    const auto bt601 = [](uint64_t m) { return JpegMatrix(m) ? 6 : m; };
    for (uint64_t id : tiles->second) {
        ItemFacts facts;
        SampleColours colours;
        // A tile's own 'nclx' plays no part here; only its stream is compared. A tile that
        // ReadFacts refuses, that has no 'hvcC', or whose stream cannot be read counts as
        // differing.
        if (!ReadFacts(meta, id, facts).empty() || !facts.hvcC ||
            !StreamColours(meta.properties[facts.hvcC - 1].content, colours) || colours.fullRange != fullRange ||
            bt601(colours.matrix) != bt601(matrix))
            return true;
    }
    return false;
}

} // namespace imaging
