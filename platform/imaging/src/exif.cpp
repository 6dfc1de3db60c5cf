#include "exif.h"

#include <cstdint>
#include <cstring>

#include "byte_order.h"
#include "png_chunks.h"

namespace imaging {
namespace {
constexpr char kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr uint16_t kOrientationTag = 0x0112;
} // namespace

namespace {

// Where the orientation tag's SHORT value lies in the block (0: no tag),
// and the block's byte order; false when the block is malformed.
bool FindOrientation(const std::string& exif, size_t& value, bool& little)
{
    value = 0;
    if (exif.size() < 6 + 8 || std::memcmp(exif.data(), kExifHeader, 6) != 0)
        return false;
    const auto* tiff = reinterpret_cast<const unsigned char*>(exif.data() + 6);
    const size_t size = exif.size() - 6;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        little = true;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        little = false;
    else
        return false;
    auto get16 = [&](size_t at) { return Get16(tiff + at, little); };
    auto get32 = [&](size_t at) { return Get32(tiff + at, little); };
    const uint32_t ifd = get32(4);
    if (ifd < 8 || size_t(ifd) + 2 > size)
        return false;
    const uint16_t count = get16(ifd);
    if (ifd + 2 + size_t(count) * 12 > size)
        return false;
    for (uint16_t i = 0; i < count; ++i) {
        const size_t entry = ifd + 2 + size_t(i) * 12;
        if (get16(entry) == kOrientationTag) {
            // A SHORT value sits in the first two bytes of the value field.
            value = 6 + entry + 8;
            return true;
        }
    }
    return true;
}

} // namespace

bool ResetExifOrientation(std::string& exif)
{
    size_t value;
    bool little;
    if (!FindOrientation(exif, value, little))
        return false;
    if (value) {
        exif[value] = char(little ? 1 : 0);
        exif[value + 1] = char(little ? 0 : 1);
    }
    return true;
}

int ExifOrientation(const std::string& exif)
{
    size_t value;
    bool little;
    if (!FindOrientation(exif, value, little) || !value)
        return 1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(exif.data() + value);
    const int orientation = Get16(bytes, little);
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

std::string ExifFromHeifItem(const std::string& item)
{
    if (item.size() < 4)
        return {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(item.data());
    const uint32_t offset = Be32(bytes);
    if (offset > item.size() - 4)
        return {};
    std::string tiff = item.substr(4 + offset);
    // Some writers keep the "Exif\0\0" header inside the item as well.
    if (tiff.size() >= 6 && std::memcmp(tiff.data(), kExifHeader, 6) == 0)
        return tiff;
    return std::string(kExifHeader, 6) + tiff;
}

void MoveExifBeforePngData(std::vector<unsigned char>& png)
{
    // Length, type, data and CRC; the CRC covers type and data only, so a
    // chunk moves whole. A file cut short is left to the reader.
    size_t firstData = 0, exifAt = 0, exifSize = 0;
    const PngWalk walk = WalkPngChunks(png.data(), png.size(), [&](const PngChunk& chunk) {
        if (firstData == 0 && chunk.Is("IDAT"))
            firstData = chunk.at;
        else if (chunk.Is("eXIf")) {
            exifAt = chunk.at;
            exifSize = chunk.Size();
            return false;
        }
        return true;
    });
    if (walk != PngWalk::Stopped)
        return;
    if (firstData == 0 || exifAt < firstData)
        return;
    std::vector<unsigned char> chunk(png.begin() + long(exifAt), png.begin() + long(exifAt + exifSize));
    png.erase(png.begin() + long(exifAt), png.begin() + long(exifAt + exifSize));
    png.insert(png.begin() + long(firstData), chunk.begin(), chunk.end());
}

} // namespace imaging
