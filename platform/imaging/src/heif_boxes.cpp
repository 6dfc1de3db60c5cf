#include "heif_boxes.h"

#include <cstdint>
#include <cstring>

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
        if (Left() < 8)
            return false;
        uint64_t size = Read(4);
        type = uint32_t(Read(4));
        size_t header = 8;
        if (size == 1) {
            size = Read(8);
            header = 16;
        } else if (size == 0) {
            size = header + Left();
        }
        if (!m_ok || size < header || size - header > Left())
            return false;
        content = Cursor(m_data + m_at, size_t(size - header));
        m_at += size_t(size - header);
        return true;
    }

private:
    const unsigned char* m_data;
    size_t m_size;
    size_t m_at = 0;
    bool m_ok = true;
};

constexpr uint32_t FourCc(const char (&name)[5])
{
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 | uint32_t(uint8_t(name[2])) << 8 |
           uint32_t(uint8_t(name[3]));
}

// The item type of `item` among the 'infe' entries of an 'iinf' box; 0 when
// it is not there.
uint32_t ItemType(Cursor iinf, uint64_t item)
{
    const int version = int(iinf.Read(1));
    iinf.Skip(3);
    iinf.Read(version == 0 ? 2 : 4); // the entry count: the boxes themselves say it
    uint32_t type = 0;
    for (Cursor infe(nullptr, 0); iinf.NextBox(type, infe);) {
        if (type != FourCc("infe"))
            continue;
        const int infeVersion = int(infe.Read(1));
        infe.Skip(3);
        if (infeVersion < 2)
            continue; // no item type before version 2
        const uint64_t id = infe.Read(infeVersion == 2 ? 2 : 4);
        infe.Skip(2); // protection index
        const uint32_t itemType = uint32_t(infe.Read(4));
        if (infe.Ok() && id == item)
            return itemType;
    }
    return 0;
}

} // namespace

bool PrimaryIsGrid(const unsigned char* data, size_t size)
{
    Cursor file(data, size);
    uint32_t type = 0;
    for (Cursor meta(nullptr, 0); file.NextBox(type, meta);) {
        if (type != FourCc("meta"))
            continue;
        meta.Skip(4); // version and flags
        bool havePrimary = false;
        uint64_t primary = 0;
        Cursor iinf(nullptr, 0);
        bool haveInfo = false;
        for (Cursor child(nullptr, 0); meta.NextBox(type, child);) {
            if (type == FourCc("pitm")) {
                const int version = int(child.Read(1));
                child.Skip(3);
                primary = child.Read(version == 0 ? 2 : 4);
                havePrimary = child.Ok();
            } else if (type == FourCc("iinf")) {
                iinf = child;
                haveInfo = true;
            }
        }
        return havePrimary && haveInfo && ItemType(iinf, primary) == FourCc("grid");
    }
    return false;
}

} // namespace imaging
