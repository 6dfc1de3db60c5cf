#include "jpeg_planes.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <jerror.h>
#include <jpeglib.h>

#include "file_io.h"
#include "magick_io.h"
#include "progress_relay.h"

namespace imaging {
namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    manager->base.format_message(info, manager->message);
    std::longjmp(manager->jump, 1);
}

constexpr int kMaxMarker = 65533;
constexpr size_t kPiece = 1 << 20;

// libjpeg destination that hands each full buffer to the output file.
struct FileDestination {
    jpeg_destination_mgr base;
    OutputFile* file;
    std::vector<unsigned char> buffer;
};

void InitDestination(j_compress_ptr info)
{
    auto* dest = reinterpret_cast<FileDestination*>(info->dest);
    dest->base.next_output_byte = dest->buffer.data();
    dest->base.free_in_buffer = dest->buffer.size();
}

boolean EmptyBuffer(j_compress_ptr info)
{
    auto* dest = reinterpret_cast<FileDestination*>(info->dest);
    if (!dest->file->Write(dest->buffer.data(), dest->buffer.size()))
        ERREXIT(info, JERR_FILE_WRITE);
    InitDestination(info);
    return TRUE;
}

void TermDestination(j_compress_ptr info)
{
    auto* dest = reinterpret_cast<FileDestination*>(info->dest);
    const size_t used = dest->buffer.size() - dest->base.free_in_buffer;
    if (used && !dest->file->Write(dest->buffer.data(), used))
        ERREXIT(info, JERR_FILE_WRITE);
}

// Where the upright picture's pixel (x, y) lies in a stored plane:
// start + y * rowStep + x * step, the planes' turn made by walking them.
struct PlaneWalk {
    const uint8_t* start;
    std::ptrdiff_t rowStep, step;
    const uint8_t* Row(int y) const { return start + y * rowStep; }
};

PlaneWalk Walk(const RgbPlanes& planes, int c)
{
    const uint8_t* base = planes.plane[c];
    const std::ptrdiff_t stride = planes.stride[c];
    const std::ptrdiff_t pixel = planes.pixelStep;
    const bool sidesSwap = planes.quarterTurns % 2 != 0;
    const std::ptrdiff_t w = sidesSwap ? planes.height : planes.width; // stored sides
    const std::ptrdiff_t h = sidesSwap ? planes.width : planes.height;
    switch (planes.quarterTurns) {
    case 1: // anticlockwise: the top row is the right column, downwards
        return {base + (w - 1) * pixel, -pixel, stride};
    case 2:
        return {base + (h - 1) * stride + (w - 1) * pixel, -stride, -pixel};
    case 3: // clockwise: the top row is the left column, upwards
        return {base + (h - 1) * stride, pixel, -stride};
    default:
        return {base, stride, pixel};
    }
}

// Rows kept together: a turned plane is read across them, 16 neighbouring
// bytes of one stored row at a time, instead of one byte per stored row.
constexpr int kBand = 16;

// Upright rows `top` to `top + count` of R, G and B planes, interleaved into
// `out` (rows `width * 3` bytes apart).
void InterleaveRows(const PlaneWalk (&walks)[3], int top, int count, int width, unsigned char* out)
{
    const size_t rowBytes = size_t(width) * 3;
    for (int c = 0; c < 3; ++c) {
        const std::ptrdiff_t step = walks[c].step;
        if (std::abs(step) < std::abs(walks[c].rowStep)) {
            for (int i = 0; i < count; ++i) {
                const uint8_t* src = walks[c].Row(top + i);
                unsigned char* dst = out + rowBytes * i + c;
                for (int x = 0; x < width; ++x)
                    dst[3 * x] = src[x * step];
            }
            continue;
        }
        const uint8_t* first = walks[c].Row(top);
        const std::ptrdiff_t rowStep = walks[c].rowStep;
        for (int x = 0; x < width; ++x) {
            const uint8_t* src = first + x * step;
            unsigned char* dst = out + 3 * size_t(x) + c;
            for (int i = 0; i < count; ++i)
                dst[rowBytes * i] = src[i * rowStep];
        }
    }
}

// The pixel's size when the planes are upright RGB or RGBX pixels in rows,
// which libjpeg reads as they are; 0 when they must be interleaved first.
int WholePixels(const RgbPlanes& planes)
{
    const bool rgb = planes.plane[1] == planes.plane[0] + 1 && planes.plane[2] == planes.plane[0] + 2 &&
                     planes.stride[1] == planes.stride[0] && planes.stride[2] == planes.stride[0];
    return planes.quarterTurns == 0 && rgb && (planes.pixelStep == 3 || planes.pixelStep == 4) ? planes.pixelStep : 0;
}

// R, G and B planes a band of rows at a time for libjpeg, which converts and
// subsamples: `whole` pixels (see WholePixels) as they lie, others
// interleaved first. False when cancelled.
bool WriteRgbRows(jpeg_compress_struct& info, const RgbPlanes& planes, bool whole, ProgressRelay& relay)
{
    const PlaneWalk walks[3] = {Walk(planes, 0), Walk(planes, 1), Walk(planes, 2)};
    const size_t rowBytes = size_t(planes.width) * 3;
    std::vector<JSAMPLE> band(whole ? 0 : rowBytes * kBand);
    JSAMPROW rows[kBand];
    for (int i = 0; i < kBand; ++i)
        rows[i] = band.data() + rowBytes * i;
    for (int top = 0; top < planes.height; top += kBand) {
        if ((top & 255) == 0 && relay.Cancelled())
            return false;
        const int count = std::min(kBand, planes.height - top);
        if (planes.awaitRows && !planes.awaitRows(top + count))
            return false;
        if (whole) {
            for (int i = 0; i < count; ++i)
                rows[i] = const_cast<JSAMPROW>(walks[0].Row(top + i));
        } else {
            InterleaveRows(walks, top, count, planes.width, band.data());
        }
        for (int written = 0; written < count;)
            written += int(jpeg_write_scanlines(&info, rows + written, JDIMENSION(count - written)));
        relay.Report(kSaveTag, top + count, planes.height);
    }
    return true;
}

// Y rows of the picture padded to whole blocks of 16 (chroma: 8), filled a
// band at a time and handed to libjpeg as they are. False when cancelled;
// `failure` is set when the source failed.
bool WriteYccRows(jpeg_compress_struct& info, int width, int height, const YccBandFill& fill, ProgressRelay& relay,
                  Error& failure)
{
    const size_t lumaWidth = (size_t(width) + 15) / 16 * 16, chromaWidth = lumaWidth / 2;
    const int chromaSamples = (width + 1) / 2;
    std::vector<JSAMPLE> luma(lumaWidth * 16), chroma(chromaWidth * 16);
    JSAMPROW rows[32];
    for (int i = 0; i < 16; ++i)
        rows[i] = luma.data() + lumaWidth * i;
    for (int i = 0; i < 16; ++i)
        rows[16 + i] = chroma.data() + chromaWidth * i;
    JSAMPARRAY planes[3] = {rows, rows + 16, rows + 24};
    for (int top = 0; top < height; top += 16) {
        if (relay.Cancelled())
            return false;
        if ((failure = fill(top, rows, rows + 16, rows + 24)))
            return false;
        // Past the right and bottom edges the last samples repeat.
        const int count = std::min(16, height - top), chromaCount = (count + 1) / 2;
        for (int i = 0; i < 32; ++i) {
            const bool isLuma = i < 16;
            const int row = isLuma ? i : (i - 16) % 8, rowsFilled = isLuma ? count : chromaCount;
            const int samples = isLuma ? width : chromaSamples;
            const size_t padded = isLuma ? lumaWidth : chromaWidth;
            if (row >= rowsFilled)
                std::copy_n(rows[i - row + rowsFilled - 1], padded, rows[i]);
            else
                std::fill(rows[i] + samples, rows[i] + padded, rows[i][samples - 1]);
        }
        jpeg_write_raw_data(&info, planes, 16);
    }
    return true;
}

// libjpeg set up for a JPEG of `width` x `height` into the file at `path`
// (4:2:0 unless `layout` asks for full chroma), the markers written, then
// `body` writes the rows.
Error Compress(int width, int height, J_COLOR_SPACE input, int quality, double dpi, const std::string& exif,
               const std::string& icc, const std::string& path, unsigned mode, JpegLayout layout,
               const std::function<bool(jpeg_compress_struct&, Error&)>& body)
{
    OutputFile file;
    if (Error error = file.Open(path, Placement::Replace, mode))
        return error;
    FileDestination destination{};
    destination.file = &file;
    destination.buffer.resize(kPiece);
    destination.base.init_destination = InitDestination;
    destination.base.empty_output_buffer = EmptyBuffer;
    destination.base.term_destination = TermDestination;
    jpeg_compress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnJpegError;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        file.Discard();
        if (file.Failure())
            return file.Failure();
        return Error(ErrorCode::CannotWrite, std::string("cannot be written as JPEG: ") + errors.message, path);
    }
    jpeg_create_compress(&info);
    info.dest = &destination.base;
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    const bool raw = input == JCS_YCbCr;
    info.input_components = input == JCS_EXT_RGBX ? 4 : 3;
    info.in_color_space = input;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_YCbCr);
    jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
    info.dct_method = JDCT_ISLOW;
    info.raw_data_in = raw ? TRUE : FALSE;
    // YCbCr 4:2:0, as the camera's HEVC data was, unless full chroma is asked for.
    const int luma = layout.fullChroma ? 1 : 2;
    info.comp_info[0].h_samp_factor = luma;
    info.comp_info[0].v_samp_factor = luma;
    info.optimize_coding = layout.optimizeCoding ? TRUE : FALSE;
    for (int c = 1; c < 3; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    if (dpi > 0) {
        info.density_unit = 1;
        info.X_density = info.Y_density = static_cast<UINT16>(std::min(dpi + 0.5, 65535.0));
    }
    jpeg_start_compress(&info, TRUE);
    if (!exif.empty() && exif.size() <= kMaxMarker)
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.data()),
                          static_cast<unsigned>(exif.size()));
    if (!icc.empty())
        jpeg_write_icc_profile(&info, reinterpret_cast<const JOCTET*>(icc.data()), static_cast<unsigned>(icc.size()));

    Error failure;
    if (!body(info, failure)) {
        jpeg_abort_compress(&info);
        jpeg_destroy_compress(&info);
        file.Discard();
        return failure ? failure : Error::Cancelled();
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return file.Close();
}

} // namespace

Error WriteJpegPlanes(const RgbPlanes& planes, int quality, double dpi, const std::string& exif, const std::string& icc,
                      ProgressRelay& relay, const std::string& path, unsigned mode, JpegLayout layout)
{
    const int whole = WholePixels(planes);
    const J_COLOR_SPACE input = whole == 4 ? JCS_EXT_RGBX : JCS_RGB;
    return Compress(planes.width, planes.height, input, quality, dpi, exif, icc, path, mode, layout,
                    [&](jpeg_compress_struct& info, Error&) { return WriteRgbRows(info, planes, whole != 0, relay); });
}

Error WriteJpegYcc(int width, int height, const YccBandFill& fill, int quality, double dpi, const std::string& exif,
                   const std::string& icc, ProgressRelay& relay, const std::string& path, unsigned mode)
{
    return Compress(width, height, JCS_YCbCr, quality, dpi, exif, icc, path, mode, JpegLayout{},
                    [&](jpeg_compress_struct& info, Error& failure) {
                        return WriteYccRows(info, width, height, fill, relay, failure);
                    });
}

Error PlanesToImage(const RgbPlanes& planes, ImagePtr& image)
{
    const int w = planes.width, h = planes.height;
    std::vector<unsigned char> rgb(size_t(w) * h * 3);
    const PlaneWalk walks[3] = {Walk(planes, 0), Walk(planes, 1), Walk(planes, 2)};
    for (int top = 0; top < h; top += kBand)
        InterleaveRows(walks, top, std::min(kBand, h - top), w, rgb.data() + size_t(top) * w * 3);
    return MagickFromPixels(w, h, "RGB", 8, rgb.data(), image);
}

} // namespace imaging
