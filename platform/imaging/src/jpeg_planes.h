#pragma once
// The main road's encoder: the decoder's R, G, B planes straight into
// libjpeg-turbo, which converts and subsamples a row at a time: no copy of
// the picture, turned or converted.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "error.h"
#include "file_io.h"
#include "picture.h"

namespace imaging {

class ProgressRelay;
class RowSource;

// How the JPEG is laid out beyond its quality.
struct JpegLayout {
    bool fullChroma = false; // 4:4:4 instead of 4:2:0
};

// Encodes straight into the file at `path` (the engine's reserved file), in
// 1 MiB pieces, so that no second copy of the JPEG is held in memory. dpi <=
// 0 leaves the resolution unset. EXIF and ICC blocks are written as given
// (EXIF as "Exif\0\0" + TIFF). On failure or cancellation the file is left
// empty; a failure names `path`. The file is created with `mode` under the umask.
//
// The Huffman tables are made for the picture, from the statistics of a
// sample of its bands (one in up to 16, spread over the whole height, and
// fewer beyond some 64 megapixels: the sample holds about 4 megapixels at
// most): the file comes out within a few hundredths of a percent of
// libjpeg's two-pass optimal tables, at a tenth of their extra work and
// without their buffer of the whole picture's coefficients.
Error WriteJpegPlanes(const RgbPlanes& planes, int quality, double dpi, const std::string& exif, const std::string& icc,
                      ProgressRelay& relay, const std::string& path, unsigned mode = kNewFileMode,
                      JpegLayout layout = {});
// Fills upright rows `top` to `top + 16` of the picture's Y plane (`y`, 16
// rows) and rows `top / 2` to `top / 2 + 8` of its Cb and Cr planes (8 rows
// each), those within the picture only and as wide as it (chroma: half of
// it, rounded up). An error ends the JPEG.
using YccBandFill =
    std::function<Error(int top, unsigned char* const* y, unsigned char* const* cb, unsigned char* const* cr)>;
// As WriteJpegPlanes, from YCbCr 4:2:0 samples handed over a band at a time,
// written as they are: no colour conversion nor subsampling. The sampled
// bands are asked for first, from the top, then `sampled` is called and
// every band follows in order; until then the source keeps what it read.
Error WriteJpegYcc(int width, int height, const YccBandFill& fill, int quality, double dpi, const std::string& exif,
                   const std::string& icc, ProgressRelay& relay, const std::string& path, unsigned mode = kNewFileMode,
                   const std::function<void()>& sampled = {});
// As WriteJpegPlanes, from upright rows of `channels` (1 gray, 2 gray and
// alpha laid on white, 3 RGB, 4 RGB and an opaque alpha) handed over by
// `rows` while they are made: the rows are read JpegRowPasses() times.
Error WriteJpegRows(RowSource& rows, unsigned width, unsigned height, int channels, int quality, double dpi,
                    const std::string& exif, const std::string& icc, ProgressRelay& relay, const std::string& path,
                    unsigned mode = kNewFileMode, JpegLayout layout = {});
// How many times WriteJpegRows reads the rows from the top: twice when the
// tables are made for the picture (its sample, then the file), else once.
unsigned JpegRowPasses();
// The most bytes the writer holds for a picture of `width` x `height`,
// beside the rows it is handed: its file's buffer, a band of rows,
// libjpeg's own rows and every coefficient of the sample for the tables.
uint64_t JpegWriterBytes(unsigned width, unsigned height, JpegLayout layout);
// Whether JPEGs get tables made for the picture (on by default) or
// libjpeg's standard ones; tests compare the two.
void SetPictureHuffmanTables(bool on);
// Converts the planes to an 8-bit RGB MagickCore image, for every other way.
Error PlanesToImage(const RgbPlanes& planes, ImagePtr& image);

} // namespace imaging
