#pragma once
// PNG files written by libpng from 8-bit gray or RGB rows, streamed into
// the output file, compressed as MagickCore's writer compresses them:
// adaptive row filters, zlib's level 7 and filtered strategy. (zlib's
// run-length strategy costs a third of the time, but its file is a tenth
// larger on photos; its default strategy is smaller on some photos and
// larger on others.)

#include <cstdint>
#include <functional>
#include <string>

#include "error.h"
#include "file_io.h"

namespace imaging {

class ProgressRelay;

struct PngRows {
    const uint8_t* samples = nullptr; // rows from the top, `width * channels` bytes each
    unsigned width = 0, height = 0;
    int channels = 3; // 1 gray, 3 RGB
    // Set while the rows are still being decoded: waits until the first
    // `rows` rows are there; false when they never will be.
    std::function<bool(unsigned rows)> awaitRows;
};

// Writes the file at `path` (the engine's reserved file). dpi <= 0 leaves
// the resolution unset; the EXIF block ("Exif\0\0" + TIFF) goes before the
// picture data. On failure or cancellation the file is left as it was.
Error WritePngRows(const PngRows& rows, double dpi, const std::string& exif, const std::string& icc,
                   ProgressRelay& relay, const std::string& path, unsigned mode = kNewFileMode);

} // namespace imaging
