#pragma once
// Big-endian ISO box writing for the test files of HEIF pictures; a box's
// size is patched in when it is closed.

#include <cstddef>
#include <cstdint>
#include <string>

namespace testsupport {

class Boxes {
public:
    void U8(unsigned v) { m_bytes.push_back(static_cast<char>(v & 0xFF)); }
    void U16(unsigned v)
    {
        U8(v >> 8);
        U8(v);
    }
    void U32(uint32_t v)
    {
        U16(v >> 16);
        U16(v & 0xFFFF);
    }
    void Type(const char* fourcc) { m_bytes.append(fourcc, 4); }
    void Raw(const std::string& bytes) { m_bytes += bytes; }
    size_t Open(const char* type)
    {
        const size_t start = m_bytes.size();
        U32(0);
        Type(type);
        return start;
    }
    size_t OpenFull(const char* type, unsigned version, uint32_t flags)
    {
        const size_t start = Open(type);
        U32(version << 24 | flags);
        return start;
    }
    void Close(size_t start)
    {
        const uint32_t size = static_cast<uint32_t>(m_bytes.size() - start);
        for (int i = 0; i < 4; ++i)
            m_bytes[start + i] = static_cast<char>(size >> (24 - 8 * i) & 0xFF);
    }
    // The 'hdlr' of a file of pictures.
    void PictureHandler()
    {
        const size_t box = OpenFull("hdlr", 0, 0);
        U32(0);
        Type("pict");
        for (int i = 0; i < 3; ++i)
            U32(0);
        U8(0); // empty name
        Close(box);
    }
    // A box of one byte's content.
    void ByteBox(const char* type, unsigned value)
    {
        const size_t box = Open(type);
        U8(value);
        Close(box);
    }
    const std::string& Bytes() const { return m_bytes; }
    size_t Size() const { return m_bytes.size(); }

private:
    std::string m_bytes;
};

} // namespace testsupport
