#include "claimed_size.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "byte_order.h"
#include "formats.h"
#include "magick_io.h"
#include "png_chunks.h"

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
constexpr uint64_t kWebpSlack = 64;

uint64_t Be(const unsigned char* p, int bytes) { return ReadBigEndian(p, bytes); }
uint64_t Le(const unsigned char* p, int bytes) { return ReadLittleEndian(p, bytes); }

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
    const PngWalk walk = WalkPngChunks(
        data, size,
        [&](const PngChunk& chunk) {
            if (chunk.Is("IDAT"))
                found.idat += chunk.length;
            return true;
        },
        &end);
    if (walk == PngWalk::Broken && size - end >= 12) {
        const unsigned char* type = data + end + 4;
        if (std::memcmp(type, "IDAT", 4) == 0)
            found.idat += std::min<uint64_t>(Be(data + end, 4), size - end - 8);
        else
            found.cutBeforePixels = found.idat == 0 && std::memcmp(type, "IEND", 4) != 0;
    }
    return found;
}

// A claim this many times its compressed bytes is far beyond what a photo
// compresses to: only flat pictures reach it, and their stream is cheap to
// inflate. Such a stream must then really unpack to a good part of the
// rows it claims (a quarter, as for raw pixels), not end after a few.
constexpr double kPlainRatio = 64;
constexpr uint64_t kInflateWindow = 1 << 16;
// How far short of its claim a file cut short may fall.
constexpr uint64_t kRawAllowance = 4;

// How many bytes the zlib stream in a PNG's IDAT chunks unpacks to, up to
// `most`: it stops at the stream's end or its first fault. A file cut inside
// a chunk gives what the bytes there hold as well.
uint64_t InflatedPngBytes(const unsigned char* data, size_t size, uint64_t most)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return most;
    std::vector<unsigned char> window(kInflateWindow);
    uint64_t produced = 0;
    const auto feed = [&](const unsigned char* bytes, size_t length) {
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
    };
    size_t end = 0;
    bool more = true;
    const PngWalk walk = WalkPngChunks(
        data, size,
        [&](const PngChunk& chunk) {
            if (chunk.Is("IDAT"))
                more = feed(chunk.Data(), chunk.length);
            return more;
        },
        &end);
    if (more && walk == PngWalk::Broken && size - end >= 8 && std::memcmp(data + end + 4, "IDAT", 4) == 0)
        feed(data + end + 8, std::min<uint64_t>(Be(data + end, 4), size - end - 8));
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

Error CheckJpeg(const unsigned char* data, size_t size)
{
    uint64_t width = 0, height = 0;
    for (size_t at = 2; at < size && size - at >= 4;) {
        if (data[at] != 0xFF)
            return {};
        const int marker = data[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const uint64_t length = Be(data + at + 2, 2);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && length >= 7 && size - at >= 9) {
            height = Be(data + at + 5, 2);
            width = Be(data + at + 7, 2);
        }
        if (marker == 0xDA) {
            if (width == 0 || height == 0)
                return {};
            const uint64_t scan = size - std::min<uint64_t>(size, at + 2 + length);
            const uint64_t blocks = ((width + 7) / 8) * ((height + 7) / 8);
            if (blocks / kJpegBlocksPerByte > scan + 1)
                return Refused(width, height, scan);
            return {};
        }
        at += 2 + size_t(length);
    }
    return {};
}

Error CheckWebp(const unsigned char* data, size_t size)
{
    if (size < 20 || Be(data, 4) != 0x52494646 || Be(data + 8, 4) != 0x57454250) // RIFF, WEBP
        return {};
    uint64_t width = 0, height = 0, coded = 0;
    // A chunk's pad byte may take the cursor one past the end.
    for (size_t at = 12; at <= size && size - at >= 8;) {
        const uint64_t type = Be(data + at, 4);
        const uint64_t length = Le(data + at + 4, 4);
        const unsigned char* payload = data + at + 8;
        const uint64_t held = std::min<uint64_t>(length, size - at - 8);
        if (type == 0x414E494D) // ANIM: frames are measured by MagickCore
            return {};
        if (type == 0x56503858 && held >= 10) { // VP8X: the canvas
            width = Le(payload + 4, 3) + 1;
            height = Le(payload + 7, 3) + 1;
        } else if (type == 0x5650384C) { // VP8L
            coded += held;
            if (held >= 5 && width == 0) {
                const uint64_t bits = Le(payload + 1, 4);
                width = (bits & 0x3FFF) + 1;
                height = (bits >> 14 & 0x3FFF) + 1;
            }
        } else if (type == 0x56503820) { // VP8
            coded += held;
            if (held >= 10 && width == 0) {
                width = Le(payload + 6, 2) & 0x3FFF;
                height = Le(payload + 8, 2) & 0x3FFF;
            }
        }
        if (length > size - at - 8)
            break;
        at += 8 + size_t(length) + (length & 1);
    }
    if (width && height && double(width) * double(height) > double(coded + kWebpSlack) * double(kWebpPixelsPerByte))
        return Refused(width, height, coded);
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

// Coders whose pixels are stored raw, in runs of a bounded length or in
// LZW codes: the most pixels one byte of each can hold (runs of one-bit
// pixels at their longest; 8 for raw one-bit rows; GIF's longest string,
// 4096 pixels, in a 12-bit code). A cut file holds fewer bytes still, so the
// claim may reach kRawAllowance times that, plus a small picture's worth,
// before the file is damaged. Coders whose coding has no such bound
// (deflate, fax, vectors, embedded formats) are left to their decoders.
struct DensestCoding {
    const char* coder;
    uint64_t pixelsPerByte;
};
constexpr DensestCoding kDensestCodings[] = {
    {"AAI", 1},   {"ART", 8},   {"DCX", 252}, {"DDS", 2},   {"DPX", 8},   {"FITS", 1}, {"GIF", 2731},
    {"HDR", 128}, {"MTV", 1},   {"OTB", 8},   {"PAM", 8},   {"PCX", 252}, {"PGM", 8},  {"PNM", 8},
    {"PPM", 8},   {"RLA", 128}, {"SCT", 1},   {"SUN", 683}, {"TGA", 64},  {"TIM", 2},  {"VICAR", 1},
    {"VIFF", 8},  {"WBMP", 8},  {"XBM", 8},   {"XPM", 1},
};
constexpr uint64_t kRawSlackPixels = 1 << 20;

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

} // namespace

Error CheckClaimedSize(const unsigned char* data, size_t size, const std::string& coder)
{
    // By family: PNG24 or PSB data is read by the same decoder.
    const FormatInfo* format = FindFormatByCoder(coder);
    const std::string family = format && format->family ? format->family : coder;
    if (family == "PNG" && size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0)
        return CheckPng(data, size);
    if (family == "JPEG" && size >= 4 && data[0] == 0xFF && data[1] == 0xD8)
        return CheckJpeg(data, size);
    if (family == "WEBP")
        return CheckWebp(data, size);
    if (family == "PSD")
        return CheckPsd(data, size);
    return CheckRawClaim(data, size, coder);
}

bool PngEndsBeforePixels(const unsigned char* data, size_t size)
{
    return IsPng(data, size) && MeasurePngData(data, size).cutBeforePixels;
}

} // namespace imaging
