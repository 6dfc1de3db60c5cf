/*
 * Finds a grid item's description where its 'iloc' entry says, and parses it. The first bytes of
 * its extents, at most 16, are joined from 'idat', from the file's head in memory, or through a
 * reader. The short overload passes the head's size as the file's size and no reader, so any
 * extent that lies past the head is unreadable.
 */
#include "heif_grid_data.h"

#include <algorithm>

namespace imaging {

bool ParseGridData(const unsigned char* data, size_t size, GridData& grid)
{
    Cursor read(data, size);
    read.Skip(1); // version
    // Bit 0 of the flags picks 32-bit sides, 12 bytes in all, or else 16-bit sides, 8 bytes; both
    // fit in the 16 bytes gathered. Rows and columns are stored less one, so 0 to 255 means 1 to
    // 256.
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

GridDataFound ReadGridData(const MetaBoxes& meta, uint64_t id, const unsigned char* data, size_t size,
                           uint64_t fileSize, const ReadItemBytes& read, GridData& grid)
{
    if (!meta.locationsRead)
        return GridDataFound::Unknown;
    const auto found = meta.locations.find(id);
    if (found == meta.locations.end())
        return GridDataFound::Unreadable;
    const auto& [method, extents] = found->second;
    if ((method != 0 && method != 1) || extents.empty()) // another file (-1), or a construction libheif does not make
        return GridDataFound::Unreadable;
    // The description's first bytes, its extents joined: more than it has.
    unsigned char bytes[16];
    size_t have = 0;
    for (const ItemExtent& extent : extents) {
        // Only what the buffer still lacks is copied, but every extent is still checked against
        // its bounds. Once 16 bytes are held, take is 0.
        const size_t take = size_t(std::min<uint64_t>(extent.length, sizeof bytes - have));
        if (method == 1) {
            Cursor in = meta.idat;
            if (!in.Skip(size_t(std::min<uint64_t>(extent.offset, SIZE_MAX))) || in.Left() < extent.length)
                return GridDataFound::Unreadable;
            std::copy_n(in.Here(), take, bytes + have);
        } else if (extent.offset > fileSize || extent.length > fileSize - extent.offset) {
            return GridDataFound::Unreadable;
        } else if (extent.offset <= size && take <= size - extent.offset) {
            std::copy_n(data + extent.offset, take, bytes + have);
        } else if (!read || read(extent.offset, take, bytes + have)) {
            return GridDataFound::Unreadable;
        }
        have += take;
    }
    return ParseGridData(bytes, have, grid) ? GridDataFound::Read : GridDataFound::Unreadable;
}

bool ReadGridData(const MetaBoxes& meta, uint64_t id, const unsigned char* data, size_t size, GridData& grid)
{
    return ReadGridData(meta, id, data, size, size, nullptr, grid) == GridDataFound::Read;
}

} // namespace imaging
