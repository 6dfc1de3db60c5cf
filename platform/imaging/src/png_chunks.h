#pragma once
// A PNG file's chunks in order (length, type, data, CRC), each checked to
// lie within the file before it is looked at.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "byte_order.h"

namespace imaging {

inline constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct PngChunk {
    size_t at;                 // where its length field starts in the file
    uint32_t length;           // of its data
    const unsigned char* type; // four bytes, then the data, then the CRC
    bool Is(const char* name) const { return std::memcmp(type, name, 4) == 0; }
    const unsigned char* Data() const { return type + 4; }
    size_t Size() const { return 12 + size_t(length); } // the whole chunk
};

enum class PngWalk {
    Ended,   // the IEND chunk was visited
    Stopped, // the visitor returned false
    Broken,  // no PNG signature, a chunk past the end, or no IEND
};

// Calls `visit` with each chunk after the signature until it returns false
// or IEND has been visited. `stoppedAt`, when given, is set to where the
// walk stopped: the chunk visited last, or the one that runs past the end.
template <class Visit>
PngWalk WalkPngChunks(const unsigned char* png, size_t size, Visit&& visit, size_t* stoppedAt = nullptr)
{
    if (size < sizeof kPngSignature || std::memcmp(png, kPngSignature, sizeof kPngSignature) != 0)
        return PngWalk::Broken;
    size_t at = sizeof kPngSignature;
    const auto stop = [&](PngWalk walk) {
        if (stoppedAt)
            *stoppedAt = at;
        return walk;
    };
    for (; at + 12 <= size;) {
        const PngChunk chunk{at, Be32(png + at), png + at + 4};
        if (chunk.length > size - at - 12)
            return stop(PngWalk::Broken);
        if (!visit(chunk))
            return stop(PngWalk::Stopped);
        if (chunk.Is("IEND"))
            return stop(PngWalk::Ended);
        at += chunk.Size();
    }
    return stop(PngWalk::Broken);
}

} // namespace imaging
