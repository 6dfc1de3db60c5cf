#include "heif_grid_data.h"

#include <algorithm>

namespace imaging {

bool ParseGridData(const unsigned char* data, size_t size, GridData& grid)
{
    Cursor read(data, size);
    read.Skip(1); // version
    const int sideBytes = (read.Read(1) & 1) ? 4 : 2;
    GridData out;
    out.rows = uint32_t(read.Read(1) + 1);
    out.columns = uint32_t(read.Read(1) + 1);
    out.width = uint32_t(read.Read(sideBytes));
    out.height = uint32_t(read.Read(sideBytes));
    if (!read.Ok())
        return false;
    grid = out;
    return true;
}

GridDataFound FindGridData(const MetaBoxes& meta, uint64_t id, const unsigned char* data, size_t size, GridData& grid,
                           ItemExtent& extent)
{
    if (!meta.locationsRead)
        return GridDataFound::Unknown;
    const auto found = meta.locations.find(id);
    if (found == meta.locations.end())
        return GridDataFound::Unreadable;
    const auto& [method, extents] = found->second;
    if (method != 0 && method != 1) // another file (-1), or a construction libheif does not make
        return GridDataFound::Unreadable;
    if (extents.size() != 1)
        return extents.empty() ? GridDataFound::Unreadable : GridDataFound::Unknown;
    extent = extents.front();
    Cursor in = method == 1 ? meta.idat : Cursor(data, size);
    if (!in.Skip(size_t(std::min<uint64_t>(extent.offset, SIZE_MAX))) || in.Left() < extent.length)
        return method == 0 ? GridDataFound::Beyond : GridDataFound::Unreadable;
    return ParseGridData(in.Here(), size_t(extent.length), grid) ? GridDataFound::Read : GridDataFound::Unreadable;
}

bool ReadGridData(const MetaBoxes& meta, uint64_t id, const unsigned char* data, size_t size, GridData& grid)
{
    ItemExtent extent;
    return FindGridData(meta, id, data, size, grid, extent) == GridDataFound::Read;
}

} // namespace imaging
