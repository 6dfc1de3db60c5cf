#include "heif_boxes.h"

#include <cstdint>
#include <vector>

namespace imaging {
namespace {

// A run of bytes read field by field; a read past its end fails and leaves
// the cursor failed for good.
class Cursor {
public:
    Cursor(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}

    bool Ok() const { return m_ok; }
    size_t Left() const { return m_ok ? m_size - m_at : 0; }

    uint64_t Read(int bytes)
    {
        uint64_t value = 0;
        if (!m_ok || size_t(bytes) > m_size - m_at) {
            m_ok = false;
            return 0;
        }
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | m_data[m_at++];
        return value;
    }
    bool Skip(size_t bytes)
    {
        if (!m_ok || bytes > m_size - m_at)
            return m_ok = false;
        m_at += bytes;
        return true;
    }
    // The next box: its type and a cursor over its content. False at the
    // end or when the box does not fit.
    bool NextBox(uint32_t& type, Cursor& content)
    {
        BoxHeader header;
        if (!ReadBoxHeader(m_data + m_at, Left(), Left(), header))
            return false;
        type = header.type;
        content = Cursor(m_data + m_at + header.headerSize, size_t(header.size) - header.headerSize);
        m_at += size_t(header.size);
        return true;
    }

private:
    const unsigned char* m_data;
    size_t m_size;
    size_t m_at = 0;
    bool m_ok = true;
};

// The transforms among the properties 'ipma' gives `item` from 'ipco', and
// whether another item has one (a tile or a derived picture's source, which
// libheif turns as it decodes them); the size of `firstTile`. False when the
// boxes are damaged.
bool ReadProperties(Cursor ipco, Cursor ipma, uint64_t item, uint64_t firstTile, PrimaryItem& out)
{
    std::vector<Cursor> properties;
    std::vector<uint32_t> types;
    uint32_t type = 0;
    for (Cursor property(nullptr, 0); ipco.NextBox(type, property);) {
        properties.push_back(property);
        types.push_back(type);
    }
    const int version = int(ipma.Read(1));
    const bool wideIndex = (ipma.Read(3) & 1) != 0;
    const uint64_t entries = ipma.Read(4);
    for (uint64_t e = 0; e < entries && ipma.Ok(); ++e) {
        const uint64_t id = ipma.Read(version < 1 ? 2 : 4);
        const uint64_t count = ipma.Read(1);
        for (uint64_t a = 0; a < count && ipma.Ok(); ++a) {
            const uint64_t index = ipma.Read(wideIndex ? 2 : 1) & (wideIndex ? 0x7fff : 0x7f);
            if (index == 0)
                continue;
            if (index > properties.size())
                return false;
            const uint32_t propertyType = types[index - 1];
            const bool turn = propertyType == FourCc("irot");
            const bool transform = turn || propertyType == FourCc("imir") || propertyType == FourCc("clap");
            if (id == firstTile && propertyType == FourCc("ispe") && firstTile != 0) {
                Cursor ispe = properties[index - 1];
                ispe.Skip(4); // version and flags
                out.tileWidth = ispe.Read(4);
                out.tileHeight = ispe.Read(4);
                if (!ispe.Ok())
                    return false;
            } else if (id == item && turn) {
                Cursor irot = properties[index - 1];
                out.quarterTurns = int(irot.Read(1) & 3);
                if (!irot.Ok())
                    return false;
            } else if (transform) {
                out.otherTransforms = true;
            }
        }
    }
    return ipma.Ok();
}

// The 'dimg' references from `item` in 'iref': how many, and the first.
// False when the box is damaged.
bool ReadDerivation(Cursor iref, uint64_t item, PrimaryItem& out, uint64_t& first)
{
    const int idBytes = iref.Read(1) == 0 ? 2 : 4;
    iref.Skip(3);
    uint32_t type = 0;
    for (Cursor reference(nullptr, 0); iref.NextBox(type, reference);) {
        const uint64_t from = reference.Read(idBytes);
        const uint64_t count = reference.Read(2);
        if (!reference.Ok())
            return false;
        if (type != FourCc("dimg") || from != item)
            continue;
        if (count > reference.Left() / size_t(idBytes))
            return false;
        if (out.tiles == 0 && count > 0)
            first = reference.Read(idBytes);
        out.tiles += count;
    }
    return iref.Ok();
}

// The type 'iinf' gives `item`; 0 when it gives none. False when the box is damaged.
bool ReadItemType(Cursor iinf, uint64_t item, uint32_t& type)
{
    const int version = int(iinf.Read(1));
    iinf.Skip(3);
    iinf.Skip(version == 0 ? 2 : 4); // the entry count
    uint32_t boxType = 0;
    for (Cursor infe(nullptr, 0); iinf.NextBox(boxType, infe);) {
        const int infeVersion = int(infe.Read(1));
        infe.Skip(3);
        if (boxType != FourCc("infe") || infeVersion < 2)
            continue;
        const uint64_t id = infe.Read(infeVersion == 2 ? 2 : 4);
        infe.Skip(2); // protection
        const uint32_t itemType = uint32_t(infe.Read(4));
        if (!infe.Ok())
            return false;
        if (id == item) {
            type = itemType;
            return true;
        }
    }
    return iinf.Ok();
}

} // namespace

bool ReadBoxHeader(const unsigned char* data, size_t available, uint64_t left, BoxHeader& header)
{
    if (available < 8 || left < 8)
        return false;
    const auto be = [data](size_t at, int bytes) {
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | data[at + size_t(i)];
        return value;
    };
    header.type = uint32_t(be(4, 4));
    header.size = be(0, 4);
    header.headerSize = 8;
    if (header.size == 1) {
        if (available < 16 || left < 16)
            return false;
        header.size = be(8, 8);
        header.headerSize = 16;
    } else if (header.size == 0) {
        header.size = left;
    }
    return header.size >= header.headerSize && header.size <= left;
}

bool ReadPrimaryItem(const unsigned char* data, size_t size, PrimaryItem& item)
{
    Cursor file(data, size);
    uint32_t type = 0;
    for (Cursor meta(nullptr, 0); file.NextBox(type, meta);) {
        if (type != FourCc("meta"))
            continue;
        meta.Skip(4); // version and flags
        bool havePrimary = false;
        uint64_t primary = 0;
        Cursor ipco(nullptr, 0), ipma(nullptr, 0), iref(nullptr, 0), iinf(nullptr, 0);
        bool haveProperties = false, haveReferences = false, haveItems = false;
        for (Cursor child(nullptr, 0); meta.NextBox(type, child);) {
            if (type == FourCc("pitm")) {
                const int version = int(child.Read(1));
                child.Skip(3);
                primary = child.Read(version == 0 ? 2 : 4);
                havePrimary = child.Ok();
            } else if (type == FourCc("iprp")) {
                bool haveIpco = false, haveIpma = false;
                for (Cursor part(nullptr, 0); child.NextBox(type, part);) {
                    if (type == FourCc("ipco") && !haveIpco) {
                        ipco = part;
                        haveIpco = true;
                    } else if (type == FourCc("ipma") && !haveIpma) {
                        ipma = part;
                        haveIpma = true;
                    }
                }
                haveProperties = haveIpco && haveIpma;
            } else if (type == FourCc("iref") && !haveReferences) {
                iref = child;
                haveReferences = true;
            } else if (type == FourCc("iinf") && !haveItems) {
                iinf = child;
                haveItems = true;
            }
        }
        if (!havePrimary)
            return false;
        PrimaryItem read;
        uint64_t firstTile = 0;
        if (haveItems && !ReadItemType(iinf, primary, read.type))
            return false;
        if (haveReferences && !ReadDerivation(iref, primary, read, firstTile))
            return false;
        if (haveProperties && !ReadProperties(ipco, ipma, primary, firstTile, read))
            return false;
        item = read;
        return true;
    }
    return false;
}

} // namespace imaging
