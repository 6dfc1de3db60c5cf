#include "heif_boxes.h"

#include <cstdint>

#include "heif_grid_data.h"
#include "heif_meta.h"

namespace imaging {

bool ReadPrimaryItem(const unsigned char* data, size_t size, PrimaryItem& item)
{
    MetaBoxes meta;
    if (!ReadMeta(data, size, meta))
        return false;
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
    bool primaryTurned = false;
    for (const auto& [id, numbers] : meta.associated)
        for (size_t number : numbers) {
            const Property& property = meta.properties[number - 1];
            Cursor content = property.content;
            const bool turn = property.type == FourCc("irot");
            const bool transform = turn || property.type == FourCc("imir") || property.type == FourCc("clap");
            if (id == firstTile && firstTile != 0 && property.type == FourCc("ispe")) {
                content.Skip(4); // version and flags
                read.tileWidth = content.Read(4);
                read.tileHeight = content.Read(4);
            } else if (id == meta.primary && turn && !primaryTurned) {
                primaryTurned = true;
                read.quarterTurns = int(content.Read(1) & 3);
            } else if (transform) {
                read.otherTransforms = true;
            }
            if (!content.Ok())
                return false;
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
