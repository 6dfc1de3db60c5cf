#pragma once
// A read picture: a MagickCore image list, the 8-bit planes straight from
// the HEIF decoder (the main road into JPEG), or a HEIF file
// not decoded yet (its decode waits until the output format is known, so
// that a JPEG gets the planes and everything else full RGB).

#include <cstdint>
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

// What the planes hold: YCbCr 4:2:0 as a single coded picture decodes, or
// R, G and B at full size as libheif assembles a grid's tiles.
enum class PlaneLayout { YCbCr420, Rgb444 };

struct YuvPlanes {
    std::shared_ptr<heif_image> owner;
    PlaneLayout layout = PlaneLayout::YCbCr420;
    const uint8_t* plane[3] = {};
    int stride[3] = {};
    int width = 0; // upright
    int height = 0;
    // Anticlockwise quarter turns the stored R, G, B planes still need: a
    // turn is made as they are read rather than by a turned copy.
    int quarterTurns = 0;
};

struct HeifSource; // heif_reader.h

struct Picture {
    ImagePtr image;                    // one of image, planes and heif is set
    std::unique_ptr<YuvPlanes> planes; // upright; YCbCr is BT.601 full range
    std::shared_ptr<HeifSource> heif;
    std::string exif; // "Exif\0\0" + TIFF, orientation already 1
    std::string icc;
    std::string coder; // the decoded format, upper case
    unsigned depth = 8;
    unsigned frames = 1;
    std::string warning; // why a picture that read is incomplete, "" when whole

    unsigned long width = 0, height = 0; // of the upright picture

    bool Empty() const { return !image && !planes && !heif; }
};

} // namespace imaging
