#include "emf_reader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <emf2svg.h>

#include "byte_order.h"

namespace imaging {

namespace {

constexpr uint32_t kEndOfFile = 14; // EMR_EOF

uint32_t Get32(const unsigned char* at) { return Le32(at); }

// libemf2svg trusts the sizes and offsets inside the metafile: every record
// must lie within the file, the header's description and pixel format
// within the header, and the records must end with EMR_EOF (without it the
// library reads on past the end of the buffer).
bool RecordsFit(const unsigned char* data, size_t size)
{
    const uint32_t headerSize = Get32(data + 4);
    const uint64_t descriptionChars = Get32(data + 60);
    const uint64_t descriptionAt = Get32(data + 64);
    if (headerSize < 88 || headerSize > size)
        return false;
    if ((descriptionChars || descriptionAt) &&
        (descriptionAt < 88 || descriptionAt + descriptionChars * 2 > headerSize))
        return false;
    if (headerSize >= 100) {
        const uint64_t pixelFormatBytes = Get32(data + 88);
        const uint64_t pixelFormatAt = Get32(data + 92);
        if ((pixelFormatBytes || pixelFormatAt) &&
            (pixelFormatAt < 100 || pixelFormatAt + pixelFormatBytes > headerSize))
            return false;
    }
    for (size_t at = 0; at < size;) {
        if (size - at < 8)
            return false;
        const uint32_t recordSize = Get32(data + at + 4);
        if (recordSize < 8 || recordSize % 4 || recordSize > size - at)
            return false;
        if (Get32(data + at) == kEndOfFile)
            return true; // what follows is not drawn
        at += recordSize;
    }
    return false;
}

} // namespace

Error EmfToSvg(const unsigned char* data, size_t size, std::string& svg)
{
    // EMR_HEADER: record type 1 and the " EMF" signature at byte 40.
    if (size < 88 || data[0] != 1 || data[1] || data[2] || data[3] || std::memcmp(data + 40, " EMF", 4) != 0)
        return Error(ErrorCode::Unreadable, "is not an EMF metafile");
    if (!RecordsFit(data, size))
        return Error(ErrorCode::Unreadable,
                     "is a damaged EMF metafile (a record reaches past the end, or its end record is missing)");
    std::vector<char> copy(data, data + size);
    generatorOptions options{};
    options.nameSpace = const_cast<char*>("svg");
    options.svgDelimiter = true;
    options.emfplus = true;
    char* out = nullptr;
    size_t length = 0;
    // libemf2svg makes no promise about running on several threads at once.
    static std::mutex lock;
    int ok;
    {
        std::lock_guard<std::mutex> hold(lock);
        ok = emf2svg(copy.data(), copy.size(), &out, &length, &options);
    }
    if (!ok || !out || length == 0) {
        std::free(out);
        return Error(ErrorCode::Unreadable, "cannot be drawn: the EMF metafile is damaged or unsupported");
    }
    svg.assign(out, length);
    std::free(out);
    return {};
}

} // namespace imaging
