#pragma once
// What an item's own transformations ('irot', 'imir', 'clap', in the order
// its properties list them) make of the size of the picture it decodes to,
// as libheif makes them while it decodes: a turn swaps the sides, a mirror
// keeps them, a crop takes its rectangle rounded as libheif rounds it and
// cut at the picture's edges.

#include <cstdint>

namespace imaging {

struct MetaBoxes; // heif_meta.h

// Turns `width` x `height` into the size the item `id` decodes to; false
// when libheif would not decode it: two transformations of one kind, a crop
// it cannot read or that leaves nothing.
bool TransformedSize(const MetaBoxes& meta, uint64_t id, uint64_t& width, uint64_t& height);

} // namespace imaging
