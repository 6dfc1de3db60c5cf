/*
 * Reads what the direct road needs from the file's first top-level 'meta' box into MetaBoxes. That
 * covers the primary item, item types, 'dimg' and 'cdsc' references, properties with their
 * associations, item locations and 'idat'. Only the first child box of each type is read.
 * ReadItemProperties then sums up one item's associated properties into an ItemProperties.
 */
#include "heif_meta.h"

#include "box_header.h"

namespace imaging {
namespace {

bool ReadItemTypes(Cursor iinf, MetaBoxes& meta)
{
    const int version = int(iinf.Read(1));
    iinf.Skip(3);
    iinf.Skip(version == 0 ? 2 : 4);
    uint32_t type = 0;
    for (Cursor infe(nullptr, 0); iinf.NextBox(type, infe);) {
        const int infeVersion = int(infe.Read(1));
        infe.Skip(3);
        // Only an 'infe' of version 2 or later carries an item type; the others are passed over. A
        // later entry for the same id overwrites the earlier one.
        if (type != FourCc("infe") || infeVersion < 2)
            continue;
        // Ids are 2 bytes in version 2 and 4 bytes in later versions. Then come 2 bytes of
        // protection index, which are skipped, and the 4-byte type.
        const uint64_t id = infe.Read(infeVersion == 2 ? 2 : 4);
        infe.Skip(2);
        const auto itemType = uint32_t(infe.Read(4));
        if (!infe.Ok())
            return false;
        meta.types[id] = itemType;
    }
    return iinf.Ok();
}

bool ReadSources(Cursor iref, MetaBoxes& meta)
{
    const int idBytes = iref.Read(1) == 0 ? 2 : 4;
    iref.Skip(3);
    uint32_t type = 0;
    for (Cursor reference(nullptr, 0); iref.NextBox(type, reference);) {
        // Every reference box's head must be readable, whatever its type, or the whole 'iref'
        // fails. Lists from several boxes for one item are joined.
        const uint64_t from = reference.Read(idBytes);
        const uint64_t count = reference.Read(2);
        if (!reference.Ok())
            return false;
        if (type != FourCc("dimg") && type != FourCc("cdsc"))
            continue;
        // A count beyond the box's end ends at the end, as libheif reads it.
        auto& list = type == FourCc("dimg") ? meta.sources[from] : meta.describes[from];
        for (uint64_t i = 0; i < count && reference.Left() >= size_t(idBytes); ++i)
            list.push_back(reference.Read(idBytes));
    }
    return iref.Ok();
}

bool ReadProperties(Cursor ipco, Cursor ipma, MetaBoxes& meta)
{
    uint32_t type = 0;
    for (Cursor property(nullptr, 0); ipco.NextBox(type, property);)
        meta.properties.push_back({type, property});
    const int version = int(ipma.Read(1));
    // Bit 0 of the 3 flag bytes makes each index 2 bytes wide, else 1 byte. The mask drops the top
    // bit, the 'essential' flag, so 0x83 names property 3.
    const bool wideIndex = (ipma.Read(3) & 1) != 0;
    const uint64_t entries = ipma.Read(4);
    // A count beyond the box's end ends at the end, as libheif reads it.
    for (uint64_t e = 0; e < entries && ipma.Left() > 0; ++e) {
        const uint64_t id = ipma.Read(version < 1 ? 2 : 4);
        const uint64_t count = ipma.Read(1);
        // An item's first entry is its properties, as libheif reads them.
        const bool first = meta.associated.count(id) == 0;
        // Later entries for an item are still walked, to keep the place in the box, but they add
        // nothing.
        auto& list = meta.associated[id];
        for (uint64_t a = 0; a < count && ipma.Ok(); ++a) {
            const uint64_t index = ipma.Read(wideIndex ? 2 : 1) & (wideIndex ? 0x7fff : 0x7f);
            // Index 0 names no property, and any index above the count refuses the whole box, so
            // every kept number n has a properties[n - 1].
            if (index > meta.properties.size())
                return false;
            if (index && first)
                list.push_back(size_t(index));
        }
    }
    return ipma.Ok();
}

bool ReadLocations(Cursor iloc, MetaBoxes& meta)
{
    const int version = int(iloc.Read(1));
    iloc.Skip(3);
    const auto sizes = iloc.Read(1);
    const int offsetSize = int(sizes >> 4), lengthSize = int(sizes & 15);
    const auto more = iloc.Read(1);
    const int baseSize = int(more >> 4), indexSize = version >= 1 ? int(more & 15) : 0;
    // Offset, length, base and index sizes must each be 0, 4 or 8 bytes; an index size exists only
    // from version 1 on.
    const auto valid = [](int bytes) { return bytes == 0 || bytes == 4 || bytes == 8; };
    if (version > 2 || !valid(offsetSize) || !valid(lengthSize) || !valid(baseSize) || !valid(indexSize))
        return false;
    const uint64_t count = iloc.Read(version < 2 ? 2 : 4);
    for (uint64_t i = 0; i < count && iloc.Ok(); ++i) {
        const uint64_t id = iloc.Read(version < 2 ? 2 : 4);
        // From version 1 on, the construction method is the low 4 bits of 2 bytes; version 0 has
        // only file offsets (0).
        const int method = version >= 1 ? int(iloc.Read(2) & 15) : 0;
        const uint64_t reference = iloc.Read(2);
        const uint64_t base = iloc.Read(baseSize);
        const uint64_t extents = iloc.Read(2);
        // An entry cannot claim more extents than there are bytes left, which bounds the loop
        // below even when every field is 0 bytes wide.
        if (!iloc.Ok() || extents > iloc.Left())
            return false;
        // A repeated id takes the later method and appends its extents to the earlier ones.
        auto& location = meta.locations[id];
        location.first = reference != 0 ? -1 : method; // data in another file: not ours to read
        for (uint64_t x = 0; x < extents; ++x) {
            iloc.Read(indexSize);
            const uint64_t offset = iloc.Read(offsetSize);
            const uint64_t length = iloc.Read(lengthSize);
            // Each extent's offset is added to the entry's base; a sum past 64 bits refuses the
            // box.
            if (offset > UINT64_MAX - base)
                return false;
            location.second.push_back({base + offset, length});
        }
    }
    return iloc.Ok();
}

} // namespace

ItemProperties ReadItemProperties(const MetaBoxes& meta, uint64_t item)
{
    ItemProperties read;
    const auto found = meta.associated.find(item);
    if (found == meta.associated.end())
        return read;
    for (size_t number : found->second) {
        const Property& property = meta.properties[number - 1];
        Cursor content = property.content;
        // With more than one 'ispe', the last one's sides are kept, and damage from any of them
        // stays.
        if (property.type == FourCc("ispe")) {
            content.Skip(4); // version and flags
            read.width = content.Read(4);
            read.height = content.Read(4);
            read.sizeDamaged = read.sizeDamaged || !content.Ok();
        } else if (property.type == FourCc("irot")) {
            // Every 'irot' is counted, but only the first one is read.
            if (read.turns++ == 0) {
                read.quarterTurns = int(content.Read(1) & 3);
                read.turnDamaged = !content.Ok();
            }
        } else if (property.type == FourCc("imir")) {
            read.mirrored = true;
        } else if (property.type == FourCc("clap")) {
            read.cropped = true;
        } else if (property.type == FourCc("lsel") || property.type == FourCc("a1op")) {
            read.layered = true;
        } else if (property.type == FourCc("hvcC")) {
            read.hvcC = number;
        } else if (property.type == FourCc("colr") && !read.nclx && content.Read(4) == FourCc("nclx")) {
            // A profile is carried over as it is and says nothing of range or matrix.
            content.Skip(4); // primaries and transfer: the profile's business
            // After the 4-byte colour type and the 4 skipped bytes of primaries and transfer comes
            // a 2-byte matrix, then the top bit of the next byte for full range.
            read.matrix = content.Read(2);
            read.fullRange = (content.Read(1) & 0x80) != 0;
            read.nclx = content.Ok();
            // An 'nclx' that is cut short restores the defaults and leaves a later 'nclx' free to
            // be read.
            if (!read.nclx)
                read.matrix = 2, read.fullRange = true;
        }
    }
    return read;
}

bool ReadMeta(const unsigned char* data, size_t size, MetaBoxes& meta)
{
    Cursor file(data, size);
    uint32_t type = 0;
    for (Cursor box(nullptr, 0); file.NextBox(type, box);) {
        if (type != FourCc("meta"))
            continue;
        box.Skip(4); // version and flags
        bool havePrimary = false, haveItems = false, haveReferences = false, haveProperties = false;
        bool haveLocations = false, haveData = false;
        for (Cursor child(nullptr, 0); box.NextBox(type, child);) {
            bool read = true;
            if (type == FourCc("pitm") && !havePrimary) { // the first, as libheif takes it
                const int version = int(child.Read(1));
                child.Skip(3);
                meta.primary = child.Read(version == 0 ? 2 : 4);
                // A 'pitm' that is cut short fails the whole read.
                read = havePrimary = child.Ok();
            } else if (type == FourCc("iinf") && !haveItems) {
                haveItems = true;
                read = ReadItemTypes(child, meta);
            } else if (type == FourCc("iref") && !haveReferences) {
                haveReferences = true;
                read = ReadSources(child, meta);
            } else if (type == FourCc("iloc") && !haveLocations) {
                haveLocations = true;
                // A damaged 'iloc' does not fail the read. It leaves locationsRead false, which
                // ReadHevcLayout refuses and ReadGridData answers as Unknown.
                meta.locationsRead = ReadLocations(child, meta);
            } else if (type == FourCc("idat") && !haveData) {
                haveData = true;
                meta.idat = child;
            } else if (type == FourCc("iprp") && !haveProperties) {
                Cursor ipco(nullptr, 0), ipma(nullptr, 0);
                bool haveIpco = false, haveIpma = false;
                for (Cursor part(nullptr, 0); child.NextBox(type, part);) {
                    if (type == FourCc("ipco") && !haveIpco)
                        haveIpco = true, ipco = part;
                    else if (type == FourCc("ipma") && !haveIpma)
                        haveIpma = true, ipma = part;
                }
                // Without both 'ipco' and 'ipma', no properties are read and nothing fails, and a
                // later 'iprp' may still supply them.
                haveProperties = haveIpco && haveIpma;
                read = !haveProperties || ReadProperties(ipco, ipma, meta);
            }
            if (!read)
                return false;
        }
        // Only the first top-level 'meta' is read, and it counts as read only when it has a
        // primary item.
        return havePrimary;
    }
    return false;
}

} // namespace imaging
