#pragma once
// A decoded picture: a MagickCore image list, or (for the main road) the
// 8-bit YCbCr 4:2:0 planes straight from the HEVC decoder.

#include <cstdint>
#include <memory>
#include <string>

#include <magick/MagickCore.h>

struct heif_image;

namespace imaging {

struct ImageListDeleter {
    void operator()(Image* image) const {
        if (image)
            DestroyImageList(image);
    }
};
using ImagePtr = std::unique_ptr<Image, ImageListDeleter>;

struct YuvPlanes {
    std::shared_ptr<heif_image> owner;
    const uint8_t* plane[3] = {};
    int stride[3] = {};
    int width = 0;
    int height = 0;
};

struct Picture {
    ImagePtr image;                     // set unless `planes` is
    std::unique_ptr<YuvPlanes> planes;  // upright, BT.601 full range
    std::string exif;                   // "Exif\0\0" + TIFF, orientation already 1
    std::string icc;
    std::string coder;                  // the decoded format, upper case
    unsigned depth = 8;
    unsigned frames = 1;

    bool Empty() const { return !image && !planes; }
    unsigned long Width() const { return planes ? planes->width : image ? image->columns : 0; }
    unsigned long Height() const { return planes ? planes->height : image ? image->rows : 0; }
};

} // namespace imaging
