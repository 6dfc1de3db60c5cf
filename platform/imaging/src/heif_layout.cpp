#include "heif_layout.h"

#include <map>
#include <string>

#include "heif_boxes.h"
#include "heif_grid_data.h"
#include "heif_meta.h"
#include "magick_io.h"

namespace imaging {
namespace {

// What an item's properties say; false for any the road does not take.
struct ItemFacts {
    uint64_t width = 0, height = 0;
    int quarterTurns = 0;
    size_t hvcC = 0; // its property number, 0 when none
};

// 'nclx' colours a JPEG holds: the BT.601 matrix (or none named) at full range.
bool JpegColours(Cursor colr)
{
    if (colr.Read(4) != FourCc("nclx"))
        return true; // a profile, carried over as it is
    colr.Skip(4);    // primaries and transfer: the profile's business
    const uint64_t matrix = colr.Read(2);
    const bool fullRange = (colr.Read(1) & 0x80) != 0;
    return colr.Ok() && fullRange && (matrix == 2 || matrix == 5 || matrix == 6);
}

bool ReadFacts(const MetaBoxes& meta, uint64_t item, ItemFacts& facts)
{
    const auto found = meta.associated.find(item);
    if (found == meta.associated.end())
        return true;
    for (size_t number : found->second) {
        const Property& property = meta.properties[number - 1];
        Cursor content = property.content;
        if (property.type == FourCc("ispe")) {
            content.Skip(4);
            facts.width = content.Read(4);
            facts.height = content.Read(4);
        } else if (property.type == FourCc("irot")) {
            facts.quarterTurns = int(content.Read(1) & 3);
        } else if (property.type == FourCc("hvcC")) {
            facts.hvcC = number;
        } else if (property.type == FourCc("colr")) {
            if (!JpegColours(content))
                return false;
        } else if (property.type == FourCc("imir") || property.type == FourCc("clap") ||
                   property.type == FourCc("lsel") || property.type == FourCc("a1op")) {
            return false;
        }
        if (!content.Ok())
            return false;
    }
    return true;
}

// The parameter sets of an 'hvcC' box, each after a 4-byte size; false
// unless it is 4:2:0 at 8 to 10 bits with 4-byte NAL sizes in the data.
bool ReadConfig(Cursor hvcC, std::vector<uint8_t>& units, int& bits)
{
    hvcC.Skip(16);
    const auto chroma = hvcC.Read(1) & 3;
    const int luma = int(hvcC.Read(1) & 7) + 8;
    const int chromaBits = int(hvcC.Read(1) & 7) + 8;
    hvcC.Skip(2);
    const int lengthSize = int(hvcC.Read(1) & 3) + 1;
    const uint64_t arrays = hvcC.Read(1);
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
            for (int i = 3; i >= 0; --i)
                units.push_back(uint8_t(size >> (8 * i)));
            units.insert(units.end(), unit, unit + size);
        }
    }
    return hvcC.Ok();
}

} // namespace

uint64_t HevcLayout::CodedBytes(const HevcTile& tile) const
{
    uint64_t bytes = tile.config < configs.size() ? configs[tile.config].size() : 0;
    for (const HevcExtent& extent : tile.extents) {
        if (extent.length > UINT64_MAX - bytes)
            return UINT64_MAX;
        bytes += extent.length;
    }
    return bytes;
}

bool ReadHevcLayout(const unsigned char* data, size_t size, HevcLayout& layout)
{
    MetaBoxes meta;
    if (!ReadMeta(data, size, meta) || !meta.locationsRead)
        return false;
    const auto typeOf = [&](uint64_t id) {
        const auto found = meta.types.find(id);
        return found == meta.types.end() ? 0u : found->second;
    };
    ItemFacts primary;
    if (!ReadFacts(meta, meta.primary, primary))
        return false;
    HevcLayout read;
    read.quarterTurns = primary.quarterTurns;
    std::vector<uint64_t> tiles;
    if (typeOf(meta.primary) == FourCc("hvc1")) {
        tiles.push_back(meta.primary);
        read.width = uint32_t(primary.width);
        read.height = uint32_t(primary.height);
    } else if (typeOf(meta.primary) == FourCc("grid")) {
        const auto found = meta.sources.find(meta.primary);
        GridData grid;
        if (found == meta.sources.end() || !ReadGridData(meta, meta.primary, data, size, grid))
            return false;
        read.rows = grid.rows;
        read.columns = grid.columns;
        read.width = grid.width;
        read.height = grid.height;
        tiles = found->second;
    } else {
        return false;
    }
    std::map<size_t, size_t> configOf; // property number -> config
    for (uint64_t id : tiles) {
        ItemFacts facts;
        if (typeOf(id) != FourCc("hvc1") || !ReadFacts(meta, id, facts) || !facts.hvcC)
            return false;
        if (id != meta.primary && facts.quarterTurns)
            return false;
        if (read.tiles.empty()) {
            read.tileWidth = uint32_t(facts.width);
            read.tileHeight = uint32_t(facts.height);
        }
        HevcTile tile;
        tile.width = uint32_t(facts.width);
        tile.height = uint32_t(facts.height);
        const auto [number, added] = configOf.emplace(facts.hvcC, read.configs.size());
        if (added) {
            int bits = 8;
            read.configs.emplace_back();
            if (!ReadConfig(meta.properties[facts.hvcC - 1].content, read.configs.back(), bits))
                return false;
            if (read.configs.size() > 1 && bits != read.bits)
                return false;
            read.bits = bits;
        }
        tile.config = number->second;
        const auto location = meta.locations.find(id);
        if (location == meta.locations.end() || location->second.first != 0 || location->second.second.empty())
            return false;
        for (const ItemExtent& extent : location->second.second)
            tile.extents.push_back({extent.offset, extent.length});
        read.tiles.push_back(std::move(tile));
    }
    // A grid's tiles keep chroma samples in pairs; whether the tiles fit
    // the grid is CheckHevcLayout's to say.
    if (tiles.size() > 1 && (read.tileWidth % 2 || read.tileHeight % 2))
        return false;
    layout = std::move(read);
    return true;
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
        if (layout.CodedBytes(tile) > fileSize + layout.configs[tile.config].size())
            return Damaged("a tile's coded data is larger than its file");
    }
    return {};
}

} // namespace imaging
