#pragma once
// Helpers of the imaging library's tests: a scratch folder, generated
// pictures, monitors that record or cancel, and a one-call conversion.

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "imaging/img_convert.h"
#include "peak_memory.h"

namespace test {

using Bytes = std::vector<unsigned char>;

// The scratch folder of the whole test program (also the library's
// temporary folder); removed at exit.
const std::string& Scratch();
// A new empty folder inside it.
std::string NewFolder(const std::string& name);

Bytes ReadFile(const std::string& path);
void WriteFile(const std::string& path, const Bytes& data);
bool Exists(const std::string& path);
std::vector<std::string> ListFolder(const std::string& folder);

// A smooth colour picture with a marked top-left corner (red) so that
// orientation can be checked; encoded by MagickCore with `coder`.
Bytes MakePicture(const std::string& coder, size_t width, size_t height, bool alpha = false,
                  const std::string& exifOrientation = "");
// As MakePicture, carrying a colour profile and a resolution in pixels per inch.
Bytes MakeDescribedPicture(const std::string& coder, size_t width, size_t height, const std::string& icc, double dpi);
// A small colour profile of an RGB display (header only).
std::string SmallRgbProfile();
// Several frames of different colours in one file.
Bytes MakeFrames(const std::string& coder, size_t width, size_t height, size_t frames);
// HEIF made with libheif: `compression` "HEVC" or "AV1"; bits 8 or 10;
// `orientation` (EXIF numbering) is stored as the file's rotation and in its EXIF block.
Bytes MakeHeif(const std::string& compression, size_t width, size_t height, int bits = 8, int orientation = 1);
// A HEVC picture with an alpha plane, as libheif writes it.
Bytes HeifWithAlpha(size_t width, size_t height);
// A picture of 8-bit samples in the `map`'s order ("RGBA", "RGB", "I", ...),
// encoded by MagickCore with `coder`.
Bytes EncodePixels(const std::string& coder, size_t width, size_t height, const std::string& map,
                   const std::vector<unsigned char>& samples);
// Photo-like RGB samples: gradients with grain (its standard deviation in
// levels), so that a JPEG or PNG of them holds the many large coefficients
// and short runs a photograph has.
std::vector<unsigned char> GrainyRgb(size_t width, size_t height, unsigned seed, double grain = 12);
// Pixel (x, y) of an encoded picture as 8-bit RGBA via MagickCore (alpha 255
// where the picture has none); all -1 when it cannot be read.
struct Rgba {
    int r, g, b, a;
};
Rgba RgbaAt(const Bytes& data, const std::string& coder, long x, long y);
// Reads pixel (x, y) of an encoded picture as 8-bit RGB via MagickCore.
struct Rgb {
    int r, g, b;
};
Rgb PixelAt(const Bytes& data, const std::string& coder, long x, long y);
struct Size {
    size_t width = 0, height = 0, depth = 0, frames = 0;
    double dpi = 0; // horizontal resolution in pixels per inch
    std::string magick;
};
// Size and depth as MagickCore sees the bytes (coder "" lets it sniff).
Size Measure(const Bytes& data, const std::string& coder);
// The first frame's pixels as 8-bit sRGB: from bytes (coder "" lets it
// sniff), or as the `convert` command reads each file.
struct Pixels {
    size_t width = 0, height = 0;
    std::vector<unsigned char> rgb;
    std::string error;
};
Pixels DecodePixels(const Bytes& data, const std::string& coder);
std::vector<Pixels> ReadPixelsAsConvert(const std::vector<std::string>& paths);
// A JPEG's size (`width` x `height`) and its first frame at an eighth of
// each side, as libjpeg's scaling decodes it: a large picture looked at
// without decoding it whole.
Pixels JpegEighth(const Bytes& jpeg, size_t& width, size_t& height);
// The mean difference of two pictures' channels, 0..255.
double MeanDifference(const Pixels& a, const Pixels& b);
// An EXIF tag value in the picture ("" when absent).
std::string ExifValue(const Bytes& data, const std::string& coder, const std::string& key);
// A profile the picture carries ("icc", "exif", ...), "" when absent.
std::string Profile(const Bytes& data, const std::string& coder, const std::string& name);

struct Event {
    std::string tag;
    int done, total;
};

// Records every report; cancels once a report of `cancelOnTag` arrives
// with 0 < done < total (when set).
class RecordingMonitor : public IMonitorProgress {
public:
    explicit RecordingMonitor(int stage, std::string cancelOnTag = "")
        : m_stage(stage), m_cancelOn(std::move(cancelOnTag))
    {
    }
    bool OnProgress(const char* tag, int done, int total) override;
    int GetStage() override { return m_stage; }
    bool IsCancelled() override { return m_cancel.load(); }
    void Cancel() { m_cancel = true; }
    std::vector<Event> events;

private:
    int m_stage;
    std::string m_cancelOn;
    std::atomic<bool> m_cancel{false};
};

struct Options {
    std::string format = "JPG";
    bool resize = false;
    unsigned width = 0, height = 0;
    int quality = 90;
    double dpi = -1;
    std::string cancelOnTag;
    bool cancelledBefore = false;

    Options& Format(std::string name)
    {
        format = std::move(name);
        return *this;
    }
    Options& Resize(unsigned w, unsigned h)
    {
        resize = true;
        width = w;
        height = h;
        return *this;
    }
    Options& Dpi(double value)
    {
        dpi = value;
        return *this;
    }
    Options& CancelOn(std::string tag)
    {
        cancelOnTag = std::move(tag);
        return *this;
    }
};
inline Options As(std::string format) { return Options().Format(std::move(format)); }

struct Outcome {
    bool ok = false;
    std::string error;
    ImgErrorCode code = ImgErrorCode::Ok;
    std::string warning; // after a read that worked
    std::vector<Event> events;
    uint32_t readWidth = 0, readHeight = 0;
};

// Runs the engine's call order on one object: monitors, read, prepare,
// info, format, [resize], quality, [dpi], write. After a failure it holds
// the object's text and code.
Outcome Convert(const std::string& source, const std::string& target, const Options& options = {});
// The same on an object the caller owns (its monitors are unset after).
Outcome ConvertWith(IImgConvert& converter, const std::string& source, const std::string& target,
                    const Options& options = {});
// Convert in a child process, with the memory and processor time it took
// (peak_memory.h): its outcome "ok" or the error text. The figures are
// printed after `label`. nullopt when the child died.
std::optional<PeakUse> ConvertInChild(const std::string& source, const std::string& target, const Options& options,
                                      const std::string& label);

} // namespace test
