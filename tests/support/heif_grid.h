#pragma once
// HEIC files as phone cameras write them: the picture cut into tiles, each
// tile a small HEVC picture (8-bit 4:2:0, encoded through libheif), under a
// 'grid' item whose output size crops the padding of the last row and column,
// with an EXIF block and, when asked, a colour profile and the rotation as a
// property. Tiles are 8-bit, or 10-bit as phones store their HDR photos.
// The libheif we build with cannot write grids, so the container is written
// here.

#include <cstddef>
#include <cstdint>
#include <string>

namespace testsupport {

struct HeifGridOptions {
    unsigned tileWidth = 512; // multiples of 8
    unsigned tileHeight = 512;
    int quality = 50;        // libheif's lossy quality of each tile, 0..100
    int exifOrientation = 1; // EXIF numbering, written in the EXIF item of the picture
    // Also store the orientation as the picture's 'irot' property, as phones
    // do (orientations 1, 3, 6 and 8 only: no mirroring).
    bool rotationProperty = false;
    std::string icc; // a 'colr' profile of the picture when not empty
    int bits = 8;    // 8, or 10 for tiles coded at 10 bits (the samples scaled up)
};

// The file's bytes for `width` x `height` pixels of 8-bit interleaved RGB
// (rows `width * 3` bytes apart). Throws std::runtime_error when the options
// are out of range or the encoder fails.
std::string WriteHeifGrid(const unsigned char* rgb, size_t width, size_t height, const HeifGridOptions& options = {});

// The same from interleaved RGB samples of `bitDepth` bits (10 or 12, each
// in 0 .. 2^bitDepth - 1), coded at that depth.
std::string WriteHeifGrid(const uint16_t* rgb, size_t width, size_t height, int bitDepth,
                          const HeifGridOptions& options = {});

// A file of one coded picture (no grid) of 8-bit interleaved RGB pixels, at
// libheif's lossy `quality`; `fastest` takes the encoder's fastest preset
// (for large pictures whose looks do not matter). Throws std::runtime_error
// when encoding fails.
std::string WriteHeifPicture(const unsigned char* rgb, size_t width, size_t height, int quality = 50,
                             bool fastest = false);
// The same cut into `slices` slices, each its own NAL unit of whole rows
// of coding blocks (as some encoders write a picture).
std::string WriteHeifPictureInSlices(const unsigned char* rgb, size_t width, size_t height, int slices,
                                     int quality = 50);
// The same from samples of `bitDepth` bits (10 or 12), coded at that depth.
std::string WriteHeifPicture(const uint16_t* rgb, size_t width, size_t height, int bitDepth, int quality = 50);

// A phone photo of `width` x `height` pixels: smooth gradients, so that the
// grid encodes quickly.
std::string PhotoLikeHeif(size_t width, size_t height);

// An sRGB colour profile, for pictures whose pixels must compare unchanged.
std::string SrgbProfile();

} // namespace testsupport
