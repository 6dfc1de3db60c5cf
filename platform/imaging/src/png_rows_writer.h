#pragma once
// PNG files from 8-bit gray or RGB rows, with or without alpha, streamed
// into the output file:
// libpng writes the chunks before the picture data, our own writer
// (png_idat.h) the data itself, filtered as libpng filters it and deflated
// in parallel bands, in a file no larger than MagickCore's writer makes
// (adaptive filters, zlib's level 7 and filtered strategy) and several
// times faster.

#include <cstdint>
#include <functional>
#include <string>

#include "error.h"
#include "file_io.h"

namespace imaging {

class ProgressRelay;
class RowSource;

struct PngRows {
    const uint8_t* samples = nullptr; // rows from the top, `width * channels` bytes each
    unsigned width = 0, height = 0;
    int channels = 3; // 1 gray, 2 gray and alpha, 3 RGB, 4 RGBA
    // Set while the rows are still being decoded: waits until the first
    // `rows` rows are there; false when they never will be.
    std::function<bool(unsigned rows)> awaitRows;
    // Set when the rows come through a window of rows instead (`samples`
    // and `awaitRows` unset): each is read while it is held.
    RowSource* window = nullptr;
};

// Writes the file at `path` (the engine's reserved file). dpi <= 0 leaves
// the resolution unset; the EXIF block ("Exif\0\0" + TIFF) goes before the
// picture data. On failure or cancellation the file is left as it was.
// Off: libpng writes the picture data too, at MagickCore's settings (the
// writer's output before, for comparison).
void SetOwnPngData(bool on);

Error WritePngRows(const PngRows& rows, double dpi, const std::string& exif, const std::string& icc,
                   ProgressRelay& relay, const std::string& path, unsigned mode = kNewFileMode);

} // namespace imaging
