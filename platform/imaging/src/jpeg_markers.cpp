#include "jpeg_markers.h"

#include <algorithm>

#include "byte_order.h"

namespace imaging {
namespace {

bool IsFrameHeader(int marker)
{
    // SOF0-SOF15; C4 (DHT), C8 (JPG) and CC (DAC) share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool HasNoLength(int marker) { return (marker >= 0xD0 && marker <= 0xD8) || marker == 0x01; }

} // namespace

JpegHead ReadJpegHead(const unsigned char* data, size_t size)
{
    JpegHead head;
    for (size_t at = 2; at < size;) {
        if (data[at] != 0xFF) {
            ++at;
            continue;
        }
        size_t code = at + 1;
        while (code < size && data[code] == 0xFF)
            ++code;
        if (code == size)
            break;
        const int marker = data[code];
        at = code + 1;
        if (marker == 0x00 || HasNoLength(marker))
            continue;
        if (marker == 0xD9 || size - at < 2) // the end of the image, or of the file
            break;
        const size_t length = Be16(data + at);
        if (IsFrameHeader(marker) && length >= 7 && size - at >= 7) {
            const uint64_t height = Be16(data + at + 3), width = Be16(data + at + 5);
            if (width * height >= head.width * head.height) {
                head.width = width;
                head.height = height;
            }
        }
        if (marker == 0xDA) {
            head.scan = true;
            head.scanStart = std::min(size, at + length);
            break;
        }
        // A length under 2 is read as libjpeg reads it: nothing after it is skipped.
        at += std::max<size_t>(length, 2);
    }
    return head;
}

} // namespace imaging
