// The own road of plain JPEG, PNG and WebP files: opened, then decoded row
// by row as for a JPEG output, into the whole picture or through a window
// of a few rows as when it streams. The first byte picks the kind and how.

#include <algorithm>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "photo_source.h"

namespace {

class AllRows final : public imaging::PixelsFeed {
public:
    using PixelsFeed::PixelsFeed;
    bool Rows(unsigned, unsigned) override { return true; }
};

// Eight rows of room, each taken again once the decoder handed its row on.
class WindowRows final : public imaging::RowFeed {
public:
    explicit WindowRows(const imaging::RowShape& shape) : m_rowBytes(shape.RowBytes()), m_room(m_rowBytes * kHeld) {}
    uint8_t* Row(unsigned y) override { return m_room.data() + m_rowBytes * (y % kHeld); }
    unsigned Following(unsigned y) override { return kHeld - y % kHeld; }
    bool Room(unsigned end) override { return end <= m_done + kHeld; }
    bool Rows(unsigned done, unsigned) override
    {
        m_done = std::max(m_done, done);
        return true;
    }

private:
    static constexpr unsigned kHeld = 8;
    const size_t m_rowBytes;
    imaging::PixelBuffer m_room;
    unsigned m_done = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const char* const kCoders[] = {"JPEG", "PNG", "WEBP"};
    std::vector<unsigned char> content(data + 1, data + size);
    imaging::Picture picture;
    if (imaging::OpenPhoto(content, kCoders[data[0] % 3], picture))
        return 0;
    const imaging::PhotoSource& source = *picture.photo;
    // The library measures a picture against its limits before decoding it.
    if (uint64_t(source.width) * source.height > (4u << 20))
        return 0;
    const int scale = data[0] / 3 % 2 ? imaging::PhotoScale(source, source.width / 2, source.height / 2) : 8;
    if (data[0] / 6 % 2) {
        WindowRows feed(imaging::DecodedShape(source, scale));
        (void)imaging::DecodePhoto(source, scale, feed);
        return 0;
    }
    imaging::PhotoPixels pixels;
    if (imaging::PreparePixels(source, scale, pixels))
        return 0;
    AllRows feed(pixels);
    (void)imaging::DecodePhoto(source, scale, feed);
    return 0;
}
