#include "pix_reader.h"

#include <vector>

#include "byte_order.h"
#include "magick_io.h"
#include "picture_limits.h"
#include "progress_relay.h"

namespace imaging {

Error ReadPix(const unsigned char* data, size_t size, bool ping, ProgressRelay& relay, Picture& picture)
{
    // Header: width, height, x and y offset, bits per pixel (big-endian 16-bit each).
    auto get16 = [&](size_t at) { return unsigned(Be16(data + at)); };
    if (size < 10)
        return Error(ErrorCode::Unreadable, "is not a PIX picture (too short)");
    const unsigned long width = get16(0);
    const unsigned long height = get16(2);
    const unsigned bits = get16(8);
    if (width == 0 || height == 0 || (bits != 8 && bits != 24))
        return Error(ErrorCode::Unreadable, "is not a PIX picture (bad header)");
    if ((unsigned long long)width * height > kMaxPixels)
        return Error(ErrorCode::TooLarge, "is too large");
    picture.coder = "PIX";
    picture.depth = 8;
    picture.width = width;
    picture.height = height;
    if (ping)
        return {};
    // Runs: a count, then one grey byte or blue, green, red.
    const size_t channels = bits == 24 ? 3 : 1;
    const size_t total = size_t(width) * height;
    // A run covers at most 255 pixels: a file too short to cover the
    // picture fails before its pixels are allocated.
    if ((total + 254) / 255 * (1 + channels) > size - 10)
        return Error(ErrorCode::Unreadable, "is a damaged PIX picture (it ends early)");
    std::vector<unsigned char> rgb(total * 3);
    size_t at = 10, pixel = 0;
    while (pixel < total) {
        if (at + 1 + channels > size)
            return Error(ErrorCode::Unreadable, "is a damaged PIX picture (it ends early)");
        const unsigned count = data[at];
        if (count == 0)
            return Error(ErrorCode::Unreadable, "is a damaged PIX picture (empty run)");
        unsigned char value[3];
        if (channels == 3) {
            value[0] = data[at + 3];
            value[1] = data[at + 2];
            value[2] = data[at + 1];
        } else {
            value[0] = value[1] = value[2] = data[at + 1];
        }
        at += 1 + channels;
        for (unsigned i = 0; i < count && pixel < total; ++i, ++pixel)
            std::copy(value, value + 3, rgb.begin() + pixel * 3);
        if (pixel % (width * 64) < count)
            relay.Report(kLoadTag, pixel, total);
        if (relay.Cancelled())
            return Error::Cancelled();
    }
    return MagickFromPixels(width, height, "RGB", 8, rgb.data(), picture.image);
}

} // namespace imaging
