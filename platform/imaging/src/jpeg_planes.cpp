#include "jpeg_planes.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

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

// YCbCr 4:2:0 as it is, one MCU row (16 luma rows and 8 of each chroma
// plane) at a time; rows past the bottom repeat the last one. False when
// cancelled.
bool WriteYuvRows(jpeg_compress_struct& info, const YuvPlanes& planes, ProgressRelay& relay)
{
    JSAMPROW yRows[16], cbRows[8], crRows[8];
    JSAMPARRAY groups[3] = {yRows, cbRows, crRows};
    const int chromaHeight = (planes.height + 1) / 2;
    for (int top = 0; top < planes.height; top += 16) {
        if ((top & 255) == 0 && relay.Cancelled())
            return false;
        for (int i = 0; i < 16; ++i)
            yRows[i] =
                const_cast<JSAMPROW>(planes.plane[0] + size_t(std::min(top + i, planes.height - 1)) * planes.stride[0]);
        for (int i = 0; i < 8; ++i) {
            const int row = std::min(top / 2 + i, chromaHeight - 1);
            cbRows[i] = const_cast<JSAMPROW>(planes.plane[1] + size_t(row) * planes.stride[1]);
            crRows[i] = const_cast<JSAMPROW>(planes.plane[2] + size_t(row) * planes.stride[2]);
        }
        jpeg_write_raw_data(&info, groups, 16);
        relay.Report(kSaveTag, std::min(top + 16, planes.height), planes.height);
    }
    return true;
}

// Where the upright picture's pixel (x, y) lies in a stored plane:
// start + y * rowStep + x * step, the planes' turn made by walking them.
struct PlaneWalk {
    const uint8_t* start;
    std::ptrdiff_t rowStep, step;
    const uint8_t* Row(int y) const { return start + y * rowStep; }
};

PlaneWalk Walk(const YuvPlanes& planes, int c)
{
    const uint8_t* base = planes.plane[c];
    const std::ptrdiff_t stride = planes.stride[c];
    const bool sidesSwap = planes.quarterTurns % 2 != 0;
    const std::ptrdiff_t w = sidesSwap ? planes.height : planes.width; // stored sides
    const std::ptrdiff_t h = sidesSwap ? planes.width : planes.height;
    switch (planes.quarterTurns) {
    case 1: // anticlockwise: the top row is the right column, downwards
        return {base + (w - 1), -1, stride};
    case 2:
        return {base + (h - 1) * stride + (w - 1), -stride, -1};
    case 3: // clockwise: the top row is the left column, upwards
        return {base + (h - 1) * stride, 1, -stride};
    default:
        return {base, stride, 1};
    }
}

// Upright row `y` of R, G and B planes, interleaved into `out`.
void InterleaveRow(const PlaneWalk (&walks)[3], int y, int width, unsigned char* out)
{
    for (int c = 0; c < 3; ++c) {
        const uint8_t* src = walks[c].Row(y);
        const std::ptrdiff_t step = walks[c].step;
        for (int x = 0; x < width; ++x)
            out[3 * x + c] = src[x * step];
    }
}

// R, G and B planes interleaved a row at a time for libjpeg, which converts
// and subsamples. False when cancelled.
bool WriteRgbRows(jpeg_compress_struct& info, const YuvPlanes& planes, ProgressRelay& relay)
{
    const PlaneWalk walks[3] = {Walk(planes, 0), Walk(planes, 1), Walk(planes, 2)};
    std::vector<JSAMPLE> row(size_t(planes.width) * 3);
    for (int y = 0; y < planes.height; ++y) {
        if ((y & 255) == 0 && relay.Cancelled())
            return false;
        InterleaveRow(walks, y, planes.width, row.data());
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
        if ((y & 15) == 15 || y + 1 == planes.height)
            relay.Report(kSaveTag, y + 1, planes.height);
    }
    return true;
}

} // namespace

Error WriteJpegPlanes(const YuvPlanes& planes, int quality, double dpi, const std::string& exif, const std::string& icc,
                      ProgressRelay& relay, const std::string& path)
{
    OutputFile file;
    if (Error error = file.Open(path))
        return error;
    FileDestination destination{};
    destination.file = &file;
    destination.buffer.resize(kPiece);
    destination.base.init_destination = InitDestination;
    destination.base.empty_output_buffer = EmptyBuffer;
    destination.base.term_destination = TermDestination;
    jpeg_compress_struct info{};
    ErrorManager errors{};
    bool cancelled = false;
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
    info.image_width = static_cast<JDIMENSION>(planes.width);
    info.image_height = static_cast<JDIMENSION>(planes.height);
    info.input_components = 3;
    const bool rgb = planes.layout == PlaneLayout::Rgb444;
    info.in_color_space = rgb ? JCS_RGB : JCS_YCbCr;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_YCbCr);
    jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
    info.raw_data_in = rgb ? FALSE : TRUE;
    info.dct_method = JDCT_ISLOW;
    // 4:2:0 either way: RGB is subsampled by libjpeg as it converts.
    info.comp_info[0].h_samp_factor = 2;
    info.comp_info[0].v_samp_factor = 2;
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

    if (rgb)
        cancelled = !WriteRgbRows(info, planes, relay);
    else
        cancelled = !WriteYuvRows(info, planes, relay);
    if (cancelled) {
        jpeg_abort_compress(&info);
        jpeg_destroy_compress(&info);
        file.Discard();
        return Error::Cancelled();
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return file.Close();
}

Error PlanesToImage(const YuvPlanes& planes, ImagePtr& image)
{
    const int w = planes.width, h = planes.height;
    std::vector<unsigned char> rgb(size_t(w) * h * 3);
    auto clamp8 = [](int v) { return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v); };
    for (int y = 0; y < h; ++y) {
        unsigned char* dst = rgb.data() + size_t(y) * w * 3;
        if (planes.layout == PlaneLayout::Rgb444) {
            const PlaneWalk walks[3] = {Walk(planes, 0), Walk(planes, 1), Walk(planes, 2)};
            InterleaveRow(walks, y, w, dst);
            continue;
        }
        const uint8_t* yRow = planes.plane[0] + size_t(y) * planes.stride[0];
        const uint8_t* cbRow = planes.plane[1] + size_t(y / 2) * planes.stride[1];
        const uint8_t* crRow = planes.plane[2] + size_t(y / 2) * planes.stride[2];
        for (int x = 0; x < w; ++x) {
            // BT.601 full range, in 16.16 fixed point.
            const int luma = yRow[x] << 16;
            const int cb = cbRow[x / 2] - 128, cr = crRow[x / 2] - 128;
            dst[3 * x] = clamp8((luma + 91881 * cr + 32768) >> 16);
            dst[3 * x + 1] = clamp8((luma - 22554 * cb - 46802 * cr + 32768) >> 16);
            dst[3 * x + 2] = clamp8((luma + 116130 * cb + 32768) >> 16);
        }
    }
    return MagickFromPixels(w, h, "RGB", 8, rgb.data(), image);
}

} // namespace imaging
