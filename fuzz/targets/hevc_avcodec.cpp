// The HEVC pictures the JPEG road decodes by libavcodec: NAL units, each
// after its 4-byte length, decoded within a budget of a few megapixels for
// the coded picture.

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "hevc_avcodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> stream(data, data + size);
    imaging::AvHevcPicture picture;
    (void)imaging::DecodeHevcAv(stream, size % 3 == 0 ? 2 : 0, 4 << 20, picture);
    return 0;
}
