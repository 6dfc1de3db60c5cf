#pragma once
// The optional codecs (SVG, EMF, camera raw, LIVP, PDF and SVG output, the
// photo road's resampler) and what they link (librsvg, cairo, libemf2svg,
// LibRaw, libzip, pugixml, libvips) live
// in a module of their own, loaded on first need: a conversion that needs
// none of them, above all HEIC to JPEG, never maps those libraries. The
// module hands its functions over in this table, through one C entry.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "error.h"
#include "picture.h"
#include "pixel_buffer.h"
#include "writer.h"

namespace imaging {

class ProgressRelay;

// Raise it whenever the table or a type it passes (Picture, PhotoSource,
// Drawing, Error, ProgressRelay, WriteSettings) changes: a module of another
// build is then refused instead of called.
inline constexpr unsigned kCodecTableVersion = 5;
inline constexpr const char* kCodecModuleFile = "libTvmImageCodecs.so";
inline constexpr const char* kCodecEntry = "TvmImageCodecTable";

struct CodecTable {
    unsigned version;
    // Leaves the parsed document in `picture.photo` (a drawing) unless `ping`.
    Error (*readSvg)(const unsigned char* data, size_t size, bool ping, Picture& picture);
    Error (*emfToSvg)(const unsigned char* data, size_t size, std::string& svg);
    Error (*readRaw)(const unsigned char* data, size_t size, bool ping, ProgressRelay& relay, Picture& picture);
    Error (*extractLivpStill)(const unsigned char* data, size_t size, std::vector<unsigned char>& still);
    Writer writePdf;
    Writer writeSvg;
    Error (*reduce)(const uint8_t* pixels, unsigned width, unsigned height, int channels, unsigned outWidth,
                    unsigned outHeight, PixelBuffer& out);
};

// The module's one export.
extern "C" {
using CodecEntry = const CodecTable*();
}

// The table of the codecs linked into this binary (the module, or the
// all-in-one form the tests and fuzz targets link).
const CodecTable& LinkedCodecs();

} // namespace imaging
