#pragma once
// A run of a HEIF file's bytes read field by field, big-endian, and box by
// box; a read past its end fails and leaves the cursor failed for good.

#include <cstddef>
#include <cstdint>

#include "box_header.h"

#include "byte_order.h"

namespace imaging {

class Cursor {
public:
    Cursor(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}

    bool Ok() const { return m_ok; }
    size_t Left() const { return m_ok ? m_size - m_at : 0; }
    const unsigned char* Here() const { return m_data + m_at; }

    uint64_t Read(int bytes)
    {
        if (!m_ok || size_t(bytes) > m_size - m_at) {
            m_ok = false;
            return 0;
        }
        const uint64_t value = ReadBigEndian(m_data + m_at, bytes);
        m_at += size_t(bytes);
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

} // namespace imaging
