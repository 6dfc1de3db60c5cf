#pragma once
// Whole numbers stored a byte at a time in files, most significant byte
// first (big-endian: ISO boxes, PNG, HEVC, Motorola TIFF) or last
// (little-endian: RIFF, EMF, ICO, Intel TIFF). The caller has checked that
// the bytes lie within its data.

#include <cstddef>
#include <cstdint>

namespace imaging {

inline uint64_t ReadBigEndian(const unsigned char* p, int bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | p[i];
    return value;
}

inline uint64_t ReadLittleEndian(const unsigned char* p, int bytes)
{
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

inline uint16_t Be16(const unsigned char* p) { return uint16_t(ReadBigEndian(p, 2)); }
inline uint32_t Be32(const unsigned char* p) { return uint32_t(ReadBigEndian(p, 4)); }
inline uint16_t Le16(const unsigned char* p) { return uint16_t(ReadLittleEndian(p, 2)); }
inline uint32_t Le32(const unsigned char* p) { return uint32_t(ReadLittleEndian(p, 4)); }

// In the order `little` names.
inline uint16_t Get16(const unsigned char* p, bool little) { return little ? Le16(p) : Be16(p); }
inline uint32_t Get32(const unsigned char* p, bool little) { return little ? Le32(p) : Be32(p); }

} // namespace imaging
