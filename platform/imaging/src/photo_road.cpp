#include "photo_road.h"

#include <algorithm>
#include <utility>

#include "alpha_rule.h"
#include "exif.h"
#include "jpeg_planes.h"
#include "progress_relay.h"

namespace imaging {
namespace {

// The EXIF orientation the conversion applies: none unless it turns the picture.
int Turn(const PhotoSource& source) { return source.upright ? source.orientation : 1; }

bool SidesSwap(int orientation) { return orientation >= 5; }

// What is left of an orientation once the stored rows are mirrored
// (orientations 2, 4, 5 and 7), as anticlockwise quarter turns.
int QuarterTurns(int orientation)
{
    switch (orientation) {
    case 3:
    case 4:
        return 2;
    case 5:
    case 8:
        return 1;
    case 6:
    case 7:
        return 3;
    default:
        return 0;
    }
}

bool Mirrored(int orientation) { return orientation == 2 || orientation == 4 || orientation == 5 || orientation == 7; }

void MirrorRows(PhotoPixels& pixels)
{
    const int n = pixels.channels;
    for (unsigned y = 0; y < pixels.height; ++y) {
        uint8_t* row = pixels.samples.data() + size_t(y) * pixels.width * n;
        for (unsigned left = 0, right = pixels.width - 1; left < right; ++left, --right)
            std::swap_ranges(row + size_t(left) * n, row + size_t(left) * n + n, row + size_t(right) * n);
    }
}

// The stored size the output needs, and the decoder's scale that gives it (0: none does).
int StoredTarget(const PhotoSource& source, unsigned& width, unsigned& height)
{
    width = source.targetWidth ? source.targetWidth : source.width;
    height = source.targetHeight ? source.targetHeight : source.height;
    if (source.targetWidth && SidesSwap(Turn(source)))
        std::swap(width, height);
    const int scale = PhotoScale(source, width, height);
    return ScaledSide(source.width, scale) == width && ScaledSide(source.height, scale) == height ? scale : 0;
}

} // namespace

bool PhotoMakesSize(const PhotoSource& source, unsigned width, unsigned height)
{
    PhotoSource asked = source;
    asked.targetWidth = width;
    asked.targetHeight = height;
    unsigned w, h;
    return StoredTarget(asked, w, h) != 0;
}

Error WritePhotoJpeg(const PhotoSource& source, const std::string& exif, const std::string& icc,
                     const PhotoJpegSettings& settings, ProgressRelay& relay, const std::string& path, bool& declined)
{
    declined = false;
    unsigned width, height;
    const int scale = StoredTarget(source, width, height);
    if (!scale) {
        declined = true;
        return {};
    }
    PhotoPixels pixels;
    if (Error error = DecodePhoto(source, scale, relay, pixels)) {
        if (error.Code() == ErrorCode::Cancelled)
            return error;
        declined = true;
        return {};
    }
    relay.Report(kLoadTag, 1, 1);
    const int turn = Turn(source);
    if (pixels.channels == 2 || pixels.channels == 4)
        ApplyAlphaRule(pixels.samples.data(), size_t(pixels.width) * pixels.height, pixels.channels, Alpha::None);
    if (Mirrored(turn))
        MirrorRows(pixels);
    RgbPlanes planes;
    for (int c = 0; c < 3; ++c) {
        planes.plane[c] = pixels.samples.data() + (pixels.channels >= 3 ? c : 0);
        planes.stride[c] = int(pixels.width) * pixels.channels;
    }
    planes.pixelStep = pixels.channels;
    planes.quarterTurns = QuarterTurns(turn);
    planes.width = int(SidesSwap(turn) ? pixels.height : pixels.width);
    planes.height = int(SidesSwap(turn) ? pixels.width : pixels.height);
    std::string written = exif;
    if (turn != 1 && !written.empty() && !ResetExifOrientation(written))
        written.clear();
    JpegLayout layout;
    // Full chroma from quality 90, as MagickCore's writer. Its Huffman
    // tables made for each picture would keep the file a fifth smaller at
    // quality 100 but double the time: the standard tables, as libvips.
    layout.fullChroma = settings.quality >= 90;
    const double dpi = settings.dpi > 0 ? settings.dpi : source.dpi;
    return WriteJpegPlanes(planes, settings.quality, dpi, written, icc, relay, path, settings.mode, layout);
}

} // namespace imaging
