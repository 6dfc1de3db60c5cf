// Our PIX decoder, measuring and decoding.

#include "fuzz_support.h"
#include "pix_reader.h"
#include "progress_relay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartLibrary();
    imaging::ProgressRelay relay;
    imaging::Picture measured;
    // Measures first. A non-zero result ends the input, and only otherwise is the file decoded
    // into a fresh Picture with the same relay.
    if (imaging::ReadPix(data, size, true, relay, measured))
        return 0;
    imaging::Picture decoded;
    (void)imaging::ReadPix(data, size, false, relay, decoded);
    return 0;
}
