#pragma once
// The photo road's outputs: a plain JPEG, PNG or WebP file decoded by its
// own library (a JPEG at the DCT scale of the output's size), turned
// upright and laid on white, straight into libjpeg-turbo; a JPEG into
// libpng as well. A large picture streams: its rows go from the decoder
// (or a drawing's bands, SVG and EMF) to the writer through a window of a
// few rows, so that it costs memory in proportion to its width.

#include <cstdint>
#include <string>
#include <vector>

#include "error.h"
#include "formats.h"
#include "photo_source.h"
#include "roads.h"

namespace imaging {

class ProgressRelay;

// Whether the road makes a picture of `width` x `height` (as shown) from
// the source: its own size, a JPEG's DCT scale that gives it, or a
// reduction of an opaque picture (with the resampler of the settings).
bool PhotoMakesSize(const PhotoSource& source, unsigned width, unsigned height);

struct PhotoWriteSettings {
    int quality = 100;
    double dpi = -1; // <= 0: the source's
    unsigned mode = 0666;
    // libvips' reduction, from the optional codecs: null leaves sizes the
    // decoder does not give to MagickCore.
    Error (*reduce)(const uint8_t* pixels, unsigned width, unsigned height, int channels, unsigned outWidth,
                    unsigned outHeight, PixelBuffer& out) = nullptr;
};

// Whether the road streams the source into `output`: a JPEG or PNG output
// of the source's own size, from a JPEG, a PNG that is not interlaced or a
// drawing, turned upright by a mirror at most (EXIF orientations 1 and 2:
// the others need the picture's columns), when its decoded rows take more
// than kStreamedAbove. Every other conversion holds the picture.
bool PhotoRoadStreams(const PhotoSource& source, const FormatInfo& output);

// The most bytes the road holds at once while it writes the source as
// `output`, besides the file's own bytes (already held) and the process's
// threads: an estimate from above for a reservation before the road runs.
// With `streamed` (as PhotoRoadStreams answers): the window of rows, the
// decoder's or the drawing's own state and the writer's buffers (the JPEG
// writer's include every coefficient of its sample for the Huffman tables,
// up to about 4 megapixels; the PNG writer's its bands under way on every
// core). Otherwise: the decoded picture, a reduction's result beside it, a
// turned copy for PNG, and the writer's buffers; for a drawing not
// streamed, its page drawn whole as MagickCore's road holds it (cairo's
// surface and MagickCore's image), MagickCore's writer not counted.
uint64_t PhotoRoadBytes(const PhotoSource& source, const FormatInfo& output, bool streamed);

// Pictures whose decoded rows take more than this stream: the whole
// picture of an ordinary photo is held, as its decode then is not repeated
// for the JPEG writer's sample.
inline constexpr uint64_t kStreamedAbove = 64 << 20;
// Tests and benchmarks: pictures whose decoded rows take more than `bytes`
// stream (0: every one that can). Also the size above which a drawing is
// kept for the road rather than drawn whole when it is read.
void SetStreamedAbove(uint64_t bytes);

// A drawing read into `picture.photo` is drawn whole now, as every road
// but this one reads it, unless it is large enough to stream: then it waits
// for the output, and any other road draws it whole (ReadWhole).
Error DrawUnlessStreamable(Picture& picture, ProgressRelay& relay);

// Writes the source as a file of `output` at `path`. Passes on (nothing
// written) when the decoder complained of the file or a size needs a
// resampler that is not at hand: MagickCore then reads it as it always did.
// A drawing's failure while it is drawn is the conversion's.
RoadResult WritePhoto(const PhotoSource& source, const FormatInfo& output, const std::string& exif,
                      const std::string& icc, const PhotoWriteSettings& settings, ProgressRelay& relay,
                      const std::string& path);

} // namespace imaging
