#pragma once
// A read picture: a MagickCore image list, the 8-bit R, G, B planes straight
// from the HEIF decoder (the main road into JPEG), a plain JPEG, PNG or WebP
// file not decoded yet or a large drawing not drawn yet (the photo road),
// or a HEIF file not decoded yet (its decode waits until the output format
// is known, so that a JPEG gets the planes and everything else full RGB).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <magick/MagickCore.h>

struct heif_image;

namespace imaging {

struct ImageListDeleter {
    void operator()(Image* image) const
    {
        if (image)
            DestroyImageList(image);
    }
};
using ImagePtr = std::unique_ptr<Image, ImageListDeleter>;

// R, G and B at full size, as libheif hands out every coded picture and
// grid before any conversion of ours.
struct RgbPlanes {
    std::shared_ptr<heif_image> owner;
    const uint8_t* plane[3] = {};
    int stride[3] = {};
    int width = 0; // upright
    int height = 0;
    // Anticlockwise quarter turns the stored planes still need: a turn is
    // made as they are read rather than by a turned copy.
    int quarterTurns = 0;
    // Bytes from one pixel to the next within a plane: 1 for separate
    // planes, the pixel's size for interleaved samples.
    int pixelStep = 1;
    // Set while the rows are still being decoded: waits until the first
    // `rows` upright rows are there; false when they never will be.
    std::function<bool(int rows)> awaitRows;
};

struct HeifSource;  // heif_source.h
struct PhotoSource; // photo_source.h

struct Picture {
    ImagePtr image;                    // one of image, planes and heif is set
    std::unique_ptr<RgbPlanes> planes; // upright once their turn is made
    std::shared_ptr<HeifSource> heif;
    std::shared_ptr<PhotoSource> photo; // a JPEG, PNG or WebP file not decoded yet, or a drawing not drawn
    std::string exif;                   // "Exif\0\0" + TIFF, orientation already 1
    std::string icc;
    std::string coder; // the decoded format, upper case
    unsigned depth = 8;
    unsigned frames = 1;
    std::string warning;      // why a picture that read is incomplete, "" when whole
    unsigned fileMode = 0666; // the source file's permission bits, which its outputs take

    unsigned long width = 0, height = 0; // of the upright picture

    bool Empty() const { return !image && !planes && !heif && !photo; }
};

} // namespace imaging
