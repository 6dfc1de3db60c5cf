#pragma once
// The own road of plain JPEG, PNG and WebP files: libjpeg-turbo, libpng and
// libwebp decode them into 8-bit pixels, and a JPEG output is written from
// those pixels straight away. A file is opened here only when it is plain
// (8 bits, gray or RGB with or without alpha, one picture, no palette, no
// CMYK); anything else stays with MagickCore. Decoding waits until the
// output and its size are known, so that a JPEG can be decoded at a DCT
// scale (1/2, 1/4, 1/8) that gives the output's size directly.

#include <cstdint>
#include <string>
#include <vector>

#include "error.h"
#include "picture.h"
#include "pixel_buffer.h"

namespace imaging {

struct PhotoSource {
    enum class Kind { Jpeg, Png, Webp };
    Kind kind = Kind::Jpeg;
    std::string coder; // MagickCore's coder of the content, for every other road
    std::vector<unsigned char> data;
    unsigned width = 0, height = 0;             // as stored
    int channels = 3;                           // 1 gray, 2 gray and alpha, 3 RGB, 4 RGBA
    int orientation = 1;                        // EXIF numbering: what turns the stored picture upright
    bool upright = false;                       // the conversion turns it (PrepareAfterRead was called)
    double dpi = 0;                             // the file's resolution in pixels per inch, 0 when unset
    unsigned targetWidth = 0, targetHeight = 0; // a resize to make, as shown (0: none)
};

// Opens `content` of MagickCore's `coder` on this road when it is a plain
// JPEG, PNG or WebP file: then it moves into `picture.photo`, with its size,
// EXIF block and colour profile. Otherwise both are left untouched and the
// error says why the file is not plain (it stays with MagickCore).
Error OpenPhoto(std::vector<unsigned char>& content, const std::string& coder, Picture& picture);
// Why a file is not plain enough for this road, as OpenPhoto answers.
Error NotPlain(const std::string& why);

// The picture's pixels as stored (not turned), 8 bits per sample.
struct PhotoPixels {
    PixelBuffer samples;
    unsigned width = 0, height = 0;
    int channels = 3;
};

// Where a decoder tells how far it got: `done` of `total` rows are final
// (in order from the top). False stops the decode as cancelled.
class RowFeed {
public:
    virtual ~RowFeed() = default;
    virtual bool Rows(unsigned done, unsigned total) = 0;
};
// The reduction a decoder makes by itself (JPEG's DCT scaling): the
// numerator over 8 for the stored size `width` x `height` that still
// reaches at least `minWidth` x `minHeight`; 8 for other kinds.
int PhotoScale(const PhotoSource& source, unsigned minWidth, unsigned minHeight);
// The stored side a decode at `scale` / 8 gives.
unsigned ScaledSide(unsigned side, int scale);
// Sizes `pixels` for a decode at `scale` / 8 (JPEG only; others decode at
// full size), without filling them.
Error PreparePixels(const PhotoSource& source, int scale, PhotoPixels& pixels);
// Decodes into prepared pixels, row by row from the top. Any complaint of
// the decoder (a damaged file) fails: MagickCore then reads the file as it
// always did, keeping what it can.
Error DecodePhoto(const PhotoSource& source, int scale, RowFeed& feed, PhotoPixels& pixels);

// The decoders of each kind; opening answers as OpenPhoto.
Error OpenJpeg(const std::vector<unsigned char>& content, PhotoSource& source, Picture& picture);
Error OpenPng(const std::vector<unsigned char>& content, PhotoSource& source, Picture& picture);
Error OpenWebp(const std::vector<unsigned char>& content, PhotoSource& source, Picture& picture);
Error DecodeJpeg(const PhotoSource& source, int scale, RowFeed& feed, PhotoPixels& pixels);
Error DecodePng(const PhotoSource& source, RowFeed& feed, PhotoPixels& pixels);
Error DecodeWebp(const PhotoSource& source, RowFeed& feed, PhotoPixels& pixels);

} // namespace imaging
