// The HEIF reader: container, EXIF fix-up, colour profile and decoding,
// into planes (the JPEG road) or full pixels, chosen by the input's length.

#include "fuzz_support.h"
#include "heif_reader.h"
#include "progress_relay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartLibrary();
    imaging::ProgressRelay relay;
    imaging::Picture picture;
    if (imaging::ReadHeif(data, size, false, relay, picture))
        return 0;
    (void)imaging::DecodeHeif(picture, size % 2 == 0, relay);
    return 0;
}
