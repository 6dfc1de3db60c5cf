// The reading of a HEIF file's own boxes: every box header at the top
// level, then the primary item's turn and type, what decoding it takes
// (its coded pictures, grids and size), and where its HEVC data lies for
// the direct road into JPEG.

#include "heif_boxes.h"
#include "fuzz_support.h"
#include "heif_decode_graph.h"
#include "heif_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    imaging::BoxHeader box;
    for (size_t at = 0; at < size && imaging::ReadBoxHeader(data + at, size - at, size - at, box);)
        at += size_t(box.size);
    imaging::PrimaryItem item;
    (void)imaging::ReadPrimaryItem(data, size, item);
    imaging::MetaBoxes meta;
    if (imaging::ReadMeta(data, size, meta))
        (void)imaging::CheckDecodeGraph(imaging::ReadDecodeGraph(meta, data, size, size, nullptr), size);
    imaging::HevcLayout layout;
    if (!imaging::ReadHevcLayout(data, size, layout))
        for (const imaging::HevcTile& tile : layout.tiles)
            (void)layout.CodedBytes(tile);
    return 0;
}
