// The HEIF reader: container, EXIF fix-up, colour profile and decoding, as a
// conversion drives it: into planes (the JPEG road), into full pixels, or
// by the direct HEVC road into a written JPEG; each decoded by libavcodec
// or by libde265. The last byte picks the way.

#include <cstdio>
#include <string>

#include "fuzz_support.h"
#include "heif_direct.h"
#include "heif_reader.h"
#include "hevc_jpeg.h"
#include "progress_relay.h"
#include "roads.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    fuzz::StartLibrary();
    const uint8_t way = data[size - 1];
    imaging::RoadPolicy policy;
    policy.avcodec = (way & 4) == 0;
    const imaging::RoadPolicyScope roads(policy);
    imaging::ProgressRelay relay;
    imaging::Picture picture;
    if (imaging::ReadHeif(data, size, false, relay, picture))
        return 0;
    if ((way & 1) && imaging::DirectRoadDeclines(picture).empty()) {
        imaging::JpegTarget target;
        target.path = fuzz::Scratch() + "/direct.jpg";
        target.mode = 0600;
        std::remove(target.path.c_str());
        if (FILE* reserved = std::fopen(target.path.c_str(), "wb"))
            std::fclose(reserved);
        (void)imaging::WriteHeifJpeg(picture, target, relay);
        std::remove(target.path.c_str());
        return 0;
    }
    (void)imaging::DecodeHeif(picture, (way & 2) != 0, relay);
    return 0;
}
