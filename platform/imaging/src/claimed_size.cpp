#include "claimed_size.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "byte_order.h"
#include "formats.h"
#include "gif_blocks.h"
#include "jpeg_markers.h"
#include "magick_io.h"
#include "png_chunks.h"
#include "webp_frames.h"

namespace imaging {
namespace {

// Deflate's densest coding: 258 bytes from a code of two bits, about 1032
// to one. Beyond the stream's own bytes, a little for its small pictures.
constexpr uint64_t kDeflateRatio = 1032;
constexpr uint64_t kDeflateSlack = 1024;
// A JPEG block costs at least two bits in a baseline scan (its DC
// difference and its end of block) and one in a progressive one; an eighth
// of a bit leaves room for a photo cut short.
constexpr uint64_t kJpegBlocksPerByte = 64;
// A VP8 macroblock of 256 pixels costs about a bit at least, a VP8L
// picture about ten bits for every 32768 pixels (a two-colour palette and
// the longest back reference); half a megapixel a byte holds both.
constexpr uint64_t kWebpPixelsPerByte = 1 << 19;
constexpr uint64_t kWebpSlackPixels = 64 * kWebpPixelsPerByte;
// How far a cut file's claim may reach past what its bytes hold, and a
// small picture's worth beyond that.
constexpr uint64_t kRawAllowance = 4;
constexpr uint64_t kRawSlackPixels = 1 << 20;

uint64_t Be(const unsigned char* p, int bytes) { return ReadBigEndian(p, bytes); }

// A picture beyond the limits is refused as too large, in those words, as
// every road refuses it, and before a coder that measures by decoding (WebP)
// makes the picture it claims.
Error Refused(uint64_t width, uint64_t height, uint64_t coded)
{
    if (Error tooLarge = CheckPictureLimits(size_t(width), size_t(height)))
        return tooLarge;
    return Error(ErrorCode::Unreadable, "is damaged: its " + std::to_string(coded) +
                                            " bytes of picture data cannot hold the " + std::to_string(width) + " x " +
                                            std::to_string(height) + " pixels it claims");
}

// Hands `visit` the data of each IDAT chunk in turn, the part of a last one
// the file cuts off included, until it answers false. `end` is where the
// walk of whole chunks stopped.
template <class Visit>
PngWalk WalkPngData(const unsigned char* data, size_t size, Visit&& visit, size_t& end)
{
    bool more = true;
    const PngWalk walk = WalkPngChunks(
        data, size,
        [&](const PngChunk& chunk) {
            if (chunk.Is("IDAT"))
                more = visit(chunk.Data(), size_t(chunk.length));
            return more;
        },
        &end);
    if (more && walk == PngWalk::Broken && size - end >= 12 && std::memcmp(data + end + 4, "IDAT", 4) == 0)
        visit(data + end + 8, size_t(std::min<uint64_t>(Be(data + end, 4), size - end - 8)));
    return walk;
}

// A PNG's picture data as far as its bytes go, and whether they end inside a
// chunk that comes before any of it.
struct PngData {
    uint64_t idat = 0;
    bool cutBeforePixels = false;
};

PngData MeasurePngData(const unsigned char* data, size_t size)
{
    PngData found;
    size_t end = 0;
    const PngWalk walk = WalkPngData(
        data, size,
        [&](const unsigned char*, size_t length) {
            found.idat += length;
            return true;
        },
        end);
    if (walk == PngWalk::Broken && size - end >= 12 && std::memcmp(data + end + 4, "IDAT", 4) != 0)
        found.cutBeforePixels = found.idat == 0 && std::memcmp(data + end + 4, "IEND", 4) != 0;
    return found;
}

// A claim this many times its compressed bytes is far beyond what a photo
// compresses to: only flat pictures reach it, and their stream is cheap to
// inflate. Such a stream must then really unpack to a good part of the
// rows it claims (a quarter, as for raw pixels), not end after a few.
constexpr double kPlainRatio = 64;
constexpr uint64_t kInflateWindow = 1 << 16;

// How many bytes the zlib stream in a PNG's IDAT chunks unpacks to, up to
// `most`: it stops at the stream's end or its first fault.
uint64_t InflatedPngBytes(const unsigned char* data, size_t size, uint64_t most)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return most;
    std::vector<unsigned char> window(kInflateWindow);
    uint64_t produced = 0;
    size_t end = 0;
    WalkPngData(
        data, size,
        [&](const unsigned char* bytes, size_t length) {
            stream.next_in = const_cast<unsigned char*>(bytes);
            stream.avail_in = unsigned(length);
            while (stream.avail_in > 0 && produced < most) {
                stream.next_out = window.data();
                stream.avail_out = unsigned(window.size());
                const int status = inflate(&stream, Z_NO_FLUSH);
                produced += window.size() - stream.avail_out;
                if (status != Z_OK)
                    return false;
            }
            return produced < most;
        },
        end);
    inflateEnd(&stream);
    return produced;
}

bool IsPng(const unsigned char* data, size_t size) { return size >= 8 && Be(data, 8) == 0x89504E470D0A1A0Aull; }

Error CheckPng(const unsigned char* data, size_t size)
{
    // Cut inside its pixels, a picture still gives what it holds; cut before
    // them, it holds nothing, and libpng would first allocate all the cut
    // chunk claims.
    const PngData found = MeasurePngData(data, size);
    if (found.cutBeforePixels)
        return Error(ErrorCode::Unreadable, "is damaged: it ends before its picture data");
    const uint64_t idat = found.idat;
    if (size < 33 || Be(data + 12, 4) != 0x49484452) // IHDR
        return {};
    const uint64_t width = Be(data + 16, 4), height = Be(data + 20, 4);
    const uint64_t depth = data[24], colour = data[25];
    const int channels[] = {1, 0, 3, 1, 2, 0, 4};
    if (colour > 6 || channels[colour] == 0)
        return {};
    const uint64_t rowBytes = (width * uint64_t(channels[colour]) * depth + 7) / 8;
    const double filtered = double(height) * double(rowBytes + 1);
    if (filtered > double(idat + kDeflateSlack) * double(kDeflateRatio))
        return Refused(width, height, idat);
    if (filtered > double(idat + kDeflateSlack) * kPlainRatio) {
        const uint64_t least = uint64_t(filtered / double(kRawAllowance));
        if (InflatedPngBytes(data, size, least) < least)
            return Refused(width, height, idat);
    }
    return {};
}

// Everything after the first scan starts is what the decoder can read for
// the frame; with no scan at all, there is nothing.
Error CheckJpeg(const unsigned char* data, size_t size)
{
    const JpegHead head = ReadJpegHead(data, size);
    if (head.width == 0 || head.height == 0)
        return {};
    const uint64_t scan = head.scan ? size - head.scanStart : 0;
    const uint64_t blocks = ((head.width + 7) / 8) * ((head.height + 7) / 8);
    if (blocks / kJpegBlocksPerByte > scan + 1)
        return Refused(head.width, head.height, scan);
    return {};
}

// A Photoshop file's picture is read from its merged data (the layers are
// not read): raw or in runs (PackBits: 128 bytes from 2), or deflated. The
// bytes of that section must reach one channel of its canvas at its depth
// at the densest its compression allows. Where the sections cannot be
// followed, all the bytes past the header count, at deflate's ratio.
Error CheckPsd(const unsigned char* data, size_t size)
{
    constexpr size_t kHeader = 26;
    if (size < kHeader || Be(data, 4) != 0x38425053) // 8BPS
        return {};
    const bool large = Be(data + 4, 2) == 2; // PSB: longer section lengths
    const uint64_t height = Be(data + 14, 4), width = Be(data + 18, 4);
    const uint64_t depth = std::max<uint64_t>(Be(data + 22, 2), 1);
    const double channel = double(height) * double((width * depth + 7) / 8);
    uint64_t coded = size - kHeader;
    uint64_t ratio = kDeflateRatio;
    // Colour mode data and image resources (4-byte lengths), then layers and masks.
    uint64_t at = kHeader;
    for (int section = 0; section < 3 && at < size; ++section) {
        const int bytes = section == 2 && large ? 8 : 4;
        if (size - at < uint64_t(bytes))
            break;
        at += bytes + Be(data + at, bytes);
    }
    if (at <= size && size - at >= 2) {
        const uint64_t compression = Be(data + at, 2);
        coded = size - at - 2;
        if (compression == 0)
            ratio = 1;
        else if (compression == 1)
            ratio = 64;
    }
    if (channel > double(coded + kDeflateSlack) * double(ratio))
        return Refused(width, height, coded);
    return {};
}

// The most pixels a frame's coded bytes hold at their format's densest
// coding: a cut frame's claim may reach `allowance` times that, plus a
// small picture's worth, before it is damaged.
struct DataBound {
    uint64_t pixelsPerByte;
    uint64_t allowance;
    uint64_t slackPixels;
    double Holds(uint64_t coded) const
    {
        return double(coded) * double(pixelsPerByte * allowance) + double(slackPixels);
    }
};
// GIF's longest string, 4096 pixels, in a 12-bit code.
constexpr DataBound kGifBound{2731, kRawAllowance, kRawSlackPixels};
constexpr DataBound kWebpBound{kWebpPixelsPerByte, 1, kWebpSlackPixels};

// An animation's canvas is legally larger than its frames, the rest being
// background, which costs no data; but past 16 megapixels, a canvas more
// than 64 times what its frames' data can fill holds nothing but its claim.
constexpr double kCanvasPerFill = 64;
constexpr double kCanvasSlackPixels = 16 << 20;

// Each frame of a walk held against its own data, and what they add up to.
struct FrameTally {
    FrameClaims claims;
    uint64_t largestWidth = 0, largestHeight = 0;
    double fill = 0; // the most pixels all the frames' data can fill
    Error refused;   // the first frame its data cannot hold
};

FrameVisit Tally(FrameTally& tally, const DataBound& bound)
{
    return [&tally, bound](const CodedFrame& frame) {
        const uint64_t area = frame.width * frame.height;
        ++tally.claims.frames;
        if (area > tally.claims.largestFrame) {
            tally.claims.largestFrame = area;
            tally.largestWidth = frame.width;
            tally.largestHeight = frame.height;
        }
        tally.fill += std::min(double(area), double(frame.coded) * double(bound.pixelsPerByte));
        if (!tally.refused && double(area) > bound.Holds(frame.coded))
            tally.refused = Refused(frame.width, frame.height, frame.coded);
    };
}

Error CheckCanvas(uint64_t width, uint64_t height, double fill)
{
    if (Error tooLarge = CheckPictureLimits(size_t(width), size_t(height)))
        return tooLarge;
    if (double(width) * double(height) > fill * kCanvasPerFill + kCanvasSlackPixels)
        return Error(ErrorCode::Unreadable, "is damaged: its frames can fill at most " +
                                                std::to_string(uint64_t(fill)) + " of the " + std::to_string(width) +
                                                " x " + std::to_string(height) + " pixels it claims");
    return {};
}

bool WalkGif(const unsigned char* data, size_t size, FrameTally& tally)
{
    return WalkGifFrames(data, size, tally.claims.canvasWidth, tally.claims.canvasHeight, Tally(tally, kGifBound));
}

Error CheckGif(const unsigned char* data, size_t size)
{
    FrameTally tally;
    if (!WalkGif(data, size, tally) || tally.refused)
        return tally.refused;
    // One frame is converted as it is; several are laid on the screen.
    if (tally.claims.frames > 1)
        return CheckCanvas(tally.claims.canvasWidth, tally.claims.canvasHeight, tally.fill);
    return {};
}

bool WalkWebp(const unsigned char* data, size_t size, FrameTally& tally, bool& animated)
{
    WebpLayout layout;
    if (!WalkWebpFrames(data, size, layout, Tally(tally, kWebpBound)))
        return false;
    animated = layout.animated;
    tally.claims.canvasWidth = layout.canvasWidth ? layout.canvasWidth : tally.largestWidth;
    tally.claims.canvasHeight = layout.canvasHeight ? layout.canvasHeight : tally.largestHeight;
    return true;
}

Error CheckWebp(const unsigned char* data, size_t size)
{
    FrameTally tally;
    bool animated = false;
    if (!WalkWebp(data, size, tally, animated) || tally.refused)
        return tally.refused;
    // MagickCore lays an animation's first frame on the whole canvas.
    if (animated)
        return CheckCanvas(tally.claims.canvasWidth, tally.claims.canvasHeight, tally.fill);
    return {};
}

// Coders whose pixels are stored raw or in runs of a bounded length: the
// most pixels one byte of each can hold (runs of one-bit pixels at their
// longest; 8 for raw one-bit rows). A cut file holds fewer bytes still, so
// the claim may reach kRawAllowance times that, plus a small picture's
// worth, before the file is damaged. Coders whose coding has no such bound
// (deflate, fax, vectors, embedded formats) are left to their decoders.
struct DensestCoding {
    const char* coder;
    uint64_t pixelsPerByte;
};
constexpr DensestCoding kDensestCodings[] = {
    {"AAI", 1},   {"ART", 8},  {"DCX", 252}, {"DDS", 2},   {"DPX", 8},  {"FITS", 1}, {"HDR", 128}, {"MTV", 1},
    {"OTB", 8},   {"PAM", 8},  {"PCX", 252}, {"PGM", 8},   {"PNM", 8},  {"PPM", 8},  {"RLA", 128}, {"SCT", 1},
    {"SUN", 683}, {"TGA", 64}, {"TIM", 2},   {"VICAR", 1}, {"VIFF", 8}, {"WBMP", 8}, {"XBM", 8},   {"XPM", 1},
};

Error CheckRawClaim(const unsigned char* data, size_t size, const std::string& coder)
{
    for (const DensestCoding& coding : kDensestCodings) {
        if (coder != coding.coder)
            continue;
        size_t width = 0, height = 0;
        if (!ClaimedSize(data, size, coder, width, height))
            return {};
        const double most = double(size) * double(coding.pixelsPerByte * kRawAllowance) + kRawSlackPixels;
        if (double(width) * double(height) > most)
            return Refused(width, height, size);
        return {};
    }
    return {};
}

// By family: PNG24 or PSB data is read by the same decoder.
std::string FamilyOf(const std::string& coder)
{
    const FormatInfo* format = FindFormatByCoder(coder);
    return format && format->family ? format->family : coder;
}

} // namespace

Error CheckClaimedSize(const unsigned char* data, size_t size, const std::string& coder)
{
    const std::string family = FamilyOf(coder);
    if (family == "PNG" && size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0)
        return CheckPng(data, size);
    if (family == "JPEG" && size >= 4 && data[0] == 0xFF && data[1] == 0xD8)
        return CheckJpeg(data, size);
    if (family == "WEBP")
        return CheckWebp(data, size);
    if (family == "GIF" || family == "GIF87")
        return CheckGif(data, size);
    if (family == "PSD")
        return CheckPsd(data, size);
    return CheckRawClaim(data, size, coder);
}

bool MeasureFrames(const unsigned char* data, size_t size, const std::string& coder, FrameClaims& out)
{
    const std::string family = FamilyOf(coder);
    FrameTally tally;
    bool animated = false;
    if (family == "GIF" || family == "GIF87") {
        if (!WalkGif(data, size, tally))
            return false;
    } else if (family != "WEBP" || !WalkWebp(data, size, tally, animated) ||
               (tally.claims.frames == 0 && tally.claims.canvasWidth == 0)) {
        return false;
    }
    out = tally.claims;
    return true;
}

bool PngEndsBeforePixels(const unsigned char* data, size_t size)
{
    return IsPng(data, size) && MeasurePngData(data, size).cutBeforePixels;
}

} // namespace imaging
