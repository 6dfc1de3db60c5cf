#include "heif_grid_data.h"

#include <algorithm>

namespace imaging {

bool ReadGridData(const MetaBoxes& meta, uint64_t id, const unsigned char* data, size_t size, GridData& grid)
{
    const auto found = meta.locations.find(id);
    if (found == meta.locations.end() || found->second.second.size() != 1)
        return false;
    const auto& [method, extents] = found->second;
    const ItemExtent extent = extents.front();
    Cursor read(nullptr, 0);
    if (method == 1)
        read = meta.idat;
    else if (method == 0)
        read = Cursor(data, size);
    else
        return false;
    if (!read.Skip(size_t(std::min<uint64_t>(extent.offset, SIZE_MAX))) || read.Left() < extent.length)
        return false;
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

} // namespace imaging
