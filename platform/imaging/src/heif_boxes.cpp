#include "heif_boxes.h"

#include <cstdint>

#include "heif_meta.h"

namespace imaging {

bool ReadPrimaryItem(const unsigned char* data, size_t size, PrimaryItem& item)
{
    MetaBoxes meta;
    return ReadMeta(data, size, meta) && ReadPrimaryItem(meta, item);
}

bool ReadPrimaryItem(const MetaBoxes& meta, PrimaryItem& item)
{
    PrimaryItem read;
    if (const auto type = meta.types.find(meta.primary); type != meta.types.end())
        read.type = type->second;
    // The turn of the primary item; any other transform (a tile's or a
    // source's, which libheif makes as it decodes them, or a second turn,
    // which it refuses) leaves the turn to libheif.
    for (const auto& [id, numbers] : meta.associated) {
        const ItemProperties properties = ReadItemProperties(meta, id);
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
    item = read;
    return true;
}

} // namespace imaging
