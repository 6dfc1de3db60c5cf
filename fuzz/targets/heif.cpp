// The HEIF reader: container, EXIF fix-up, colour profile and decoding, as a
// conversion drives it: into planes (the JPEG road), into full pixels, or
// by the direct HEVC road into a written JPEG; each decoded by libavcodec
// or by libde265. The last byte picks the way.

#include <cstdio>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "heif_reader.h"
#include "hevc_avcodec.h"
#include "hevc_jpeg.h"
#include "progress_relay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    fuzz::StartLibrary();
    const uint8_t way = data[size - 1];
    std::unique_ptr<imaging::HevcAvcodecOff> libde265;
    if (way & 4)
        libde265 = std::make_unique<imaging::HevcAvcodecOff>();
    imaging::ProgressRelay relay;
    imaging::Picture picture;
    if (imaging::ReadHeif(data, size, false, relay, picture))
        return 0;
    if (way & 1) {
        imaging::JpegTarget target;
        target.path = fuzz::Scratch() + "/direct.jpg";
        target.mode = 0600;
        std::remove(target.path.c_str());
        if (FILE* reserved = std::fopen(target.path.c_str(), "wb"))
            std::fclose(reserved);
        bool taken = false;
        (void)imaging::WriteHeifJpeg(picture, target, relay, taken);
        std::remove(target.path.c_str());
        if (taken)
            return 0;
    }
    (void)imaging::DecodeHeif(picture, (way & 2) != 0, relay);
    return 0;
}
