#include "heif_boxes.h"

#include <cstdint>

#include "heif_grid_data.h"
#include "heif_meta.h"

namespace imaging {

bool ReadPrimaryItem(const unsigned char* data, size_t size, PrimaryItem& item)
{
    MetaBoxes meta;
    return ReadMeta(data, size, meta) && ReadPrimaryItem(meta, data, size, item);
}

bool ReadPrimaryItem(const MetaBoxes& meta, const unsigned char* data, size_t size, PrimaryItem& item)
{
    PrimaryItem read;
    if (const auto type = meta.types.find(meta.primary); type != meta.types.end())
        read.type = type->second;
    uint64_t firstTile = 0;
    if (const auto tiles = meta.sources.find(meta.primary); tiles != meta.sources.end() && !tiles->second.empty()) {
        read.tiles = tiles->second.size();
        firstTile = tiles->second.front();
    }
    // The turn of the primary item and the size of its first tile; any
    // other transform (a tile's or a source's, which libheif makes as it
    // decodes them, or a second turn, which it refuses) leaves the turn to
    // libheif.
    for (const auto& [id, numbers] : meta.associated) {
        const ItemProperties properties = ReadItemProperties(meta, id);
        if (id == firstTile && firstTile != 0) {
            if (properties.sizeDamaged)
                return false;
            read.tileWidth = properties.width;
            read.tileHeight = properties.height;
        }
        if (id == meta.primary) {
            if (properties.turnDamaged)
                return false;
            read.quarterTurns = properties.quarterTurns;
            read.otherTransforms =
                read.otherTransforms || properties.turns > 1 || properties.mirrored || properties.cropped;
        } else {
            read.otherTransforms = read.otherTransforms || properties.Transformed();
        }
    }
    // libheif allocates a grid's canvas at the size its data gives, not
    // the one its 'ispe' gives.
    if (read.type == FourCc("grid")) {
        GridData grid;
        ItemExtent extent;
        switch (FindGridData(meta, meta.primary, data, size, grid, extent)) {
        case GridDataFound::Read:
            read.canvasWidth = grid.width;
            read.canvasHeight = grid.height;
            break;
        case GridDataFound::Beyond:
            read.gridDataOffset = extent.offset;
            read.gridDataLength = extent.length;
            break;
        case GridDataFound::Unreadable:
            read.gridUnreadable = true;
            break;
        case GridDataFound::Unknown:
            break;
        }
    }
    item = read;
    return true;
}

} // namespace imaging
