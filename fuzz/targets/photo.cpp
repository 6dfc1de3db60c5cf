// The own road of plain JPEG, PNG and WebP files: opened, then decoded row
// by row as for a JPEG output. The first byte picks the kind.

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "photo_source.h"

namespace {

class AllRows final : public imaging::RowFeed {
public:
    bool Rows(unsigned, unsigned) override { return true; }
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
    imaging::PhotoPixels pixels;
    if (imaging::PreparePixels(source, scale, pixels))
        return 0;
    AllRows feed;
    (void)imaging::DecodePhoto(source, scale, feed, pixels);
    return 0;
}
