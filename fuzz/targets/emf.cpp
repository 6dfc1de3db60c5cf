// The EMF path: the metafile drawn as SVG by libemf2svg, then that SVG read
// by MagickCore's own renderer, as the library reads an EMF file.

#include <string>

#include "emf_reader.h"
#include "fuzz_support.h"
#include "magick_io.h"
#include "progress_relay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartLibrary();
    std::string svg;
    if (imaging::EmfToSvg(data, size, svg))
        return 0;
    imaging::ProgressRelay relay;
    imaging::Picture picture;
    (void)imaging::MagickRead(reinterpret_cast<const unsigned char*>(svg.data()), svg.size(), "MSVG", false, relay,
                              picture);
    return 0;
}
