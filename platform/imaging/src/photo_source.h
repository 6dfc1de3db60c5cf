#pragma once
// The own road of plain JPEG, PNG and WebP files: libjpeg-turbo, libpng and
// libwebp decode them into 8-bit pixels, and a JPEG output is written from
// those pixels straight away. A file is opened here only when it is plain
// (8 bits, gray or RGB with or without alpha, one picture, no palette, no
// CMYK); anything else stays with MagickCore. Decoding waits until the
// output and its size are known, so that a JPEG can be decoded at a DCT
// scale (1/2, 1/4, 1/8) that gives the output's size directly. A drawing
// too large to draw whole (SVG, EMF) waits on this road too, drawn a band
// of rows at a time by the optional codecs.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "error.h"
#include "picture.h"
#include "pixel_buffer.h"

namespace imaging {

class ProgressRelay;

// A page the optional codecs draw (librsvg), kept until the output is known.
class Drawing {
public:
    virtual ~Drawing() = default;
    // Draws rows `top` to `top + count` of the page into `rgba`, rows
    // `stride` bytes apart (a multiple of 4), as 8-bit RGBA whose colours
    // are not multiplied by their opacity.
    virtual Error DrawRows(unsigned top, unsigned count, uint8_t* rgba, size_t stride) const = 0;
    // The whole page as a MagickCore image, as it is read for every other road.
    virtual Error DrawWhole(ProgressRelay& relay, ImagePtr& image) const = 0;
};

struct PhotoSource {
    enum class Kind { Jpeg, Png, Webp, Drawing };
    Kind kind = Kind::Jpeg;
    std::string coder; // MagickCore's coder of the content, for every other road
    std::vector<unsigned char> data;
    std::shared_ptr<const Drawing> drawing;     // Drawing: what draws it (`data` is empty)
    unsigned width = 0, height = 0;             // as stored
    int channels = 3;                           // 1 gray, 2 gray and alpha, 3 RGB, 4 RGBA
    bool interlaced = false;                    // a PNG's rows come in passes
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

// The read picture's rows as a decoder makes them (as stored, not turned),
// 8 bits per sample.
struct RowShape {
    unsigned width = 0, height = 0;
    int channels = 3;
    size_t RowBytes() const { return size_t(width) * size_t(channels); }
};

// The whole picture's pixels.
struct PhotoPixels : RowShape {
    PixelBuffer samples;
};

// Where a decoder puts its rows, from the top, and tells how far it got.
class RowFeed {
public:
    virtual ~RowFeed() = default;
    // Where row `y` goes, written only once Room said so.
    virtual uint8_t* Row(unsigned y) = 0;
    // How many rows from `y` have their room one after another, RowBytes()
    // apart: every row from `y` down when the whole picture is held.
    virtual unsigned Following(unsigned y) = 0;
    // Waits until the rows above `end` may be written. False stops the
    // decode as cancelled.
    virtual bool Room(unsigned) { return true; }
    // `done` of `total` rows are final. False stops the decode as cancelled.
    virtual bool Rows(unsigned done, unsigned total) = 0;
    // The first row still wanted: a decoder may pass over those above it.
    virtual unsigned Wanted() { return 0; }
};

// The rows into a whole picture's pixels.
class PixelsFeed : public RowFeed {
public:
    explicit PixelsFeed(PhotoPixels& pixels) : m_pixels(pixels) {}
    uint8_t* Row(unsigned y) override { return m_pixels.samples.data() + m_pixels.RowBytes() * y; }
    unsigned Following(unsigned y) override { return m_pixels.height - y; }

protected:
    PhotoPixels& m_pixels;
};

// The rows the decoder makes at `scale` / 8.
RowShape DecodedShape(const PhotoSource& source, int scale);
// The reduction a decoder makes by itself (JPEG's DCT scaling): the
// numerator over 8 for the stored size `width` x `height` that still
// reaches at least `minWidth` x `minHeight`; 8 for other kinds.
int PhotoScale(const PhotoSource& source, unsigned minWidth, unsigned minHeight);
// The stored side a decode at `scale` / 8 gives.
unsigned ScaledSide(unsigned side, int scale);
// Sizes `pixels` for a decode at `scale` / 8 (JPEG only; others decode at
// full size), without filling them.
Error PreparePixels(const PhotoSource& source, int scale, PhotoPixels& pixels);
// Decodes the rows of DecodedShape(source, scale) into the feed, row by row
// from the top. Any complaint of the decoder (a damaged file) fails:
// MagickCore then reads the file as it always did, keeping what it can.
// WebP files and interlaced PNG files need the whole picture held.
Error DecodePhoto(const PhotoSource& source, int scale, RowFeed& feed);
// Whether DecodePhoto takes the rows through a window of rows.
bool DecodesInWindow(const PhotoSource& source);
// The whole picture as MagickCore reads it, for the other roads.
Error ReadWhole(const PhotoSource& source, ProgressRelay& relay, Picture& read);

// The decoders of each kind; opening answers as OpenPhoto.
Error OpenJpeg(const std::vector<unsigned char>& content, PhotoSource& source, Picture& picture);
Error OpenPng(const std::vector<unsigned char>& content, PhotoSource& source, Picture& picture);
Error OpenWebp(const std::vector<unsigned char>& content, PhotoSource& source, Picture& picture);
Error DecodeJpeg(const PhotoSource& source, int scale, const RowShape& shape, RowFeed& feed);
Error DecodePng(const PhotoSource& source, const RowShape& shape, RowFeed& feed);
Error DecodeWebp(const PhotoSource& source, const RowShape& shape, RowFeed& feed);
// The page drawn a band of rows at a time, each band within the feed's
// following rows, at most DrawnBandRows high.
Error DrawPage(const PhotoSource& source, RowFeed& feed);
unsigned DrawnBandRows(unsigned width, unsigned height);

} // namespace imaging
