/*
 * Opens the output file and has libpng write the signature and every chunk before the picture
 * data: the header, sRGB gamma, primaries and background, resolution, ICC and EXIF. Output goes to
 * the file through a Sink that also keeps libpng's last error text. Then either WritePngData
 * writes the data and IEND once libpng's structs are gone, or libpng writes them row by row,
 * waiting for each band of rows. Any libpng error longjmps back to the setjmp handler, which
 * discards the file and returns the file's failure first, then a cancellation, then libpng's
 * message.
 */
#include "png_rows_writer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csetjmp>

#include <png.h>

#include "png_idat.h"
#include "progress_relay.h"
#include "row_window.h"

namespace imaging {
namespace {

// Process-wide switch read once per write, so a write already under way keeps the path it started
// on.
std::atomic<bool> g_ownData{true};

// Passed to libpng as both its io pointer and its error pointer.
struct Sink {
    OutputFile* file;
    std::string message;
};

void OnWrite(png_structp png, png_bytep data, size_t size)
{
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    // png_error goes through OnError and never returns, so a failed write ends the whole write at
    // the setjmp handler.
    if (!sink->file->Write(data, size))
        png_error(png, "the file could not be written");
}

// Nothing to flush early: the file is finished by Close once every row is written.
void OnFlush(png_structp) {}

void OnError(png_structp png, png_const_charp message)
{
    static_cast<Sink*>(png_get_error_ptr(png))->message = message ? message : "";
    // Jumps back to the setjmp in WritePngRows; libpng's state is not used again except to destroy
    // it.
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// What MagickCore's writer stores beside the pixels of an sRGB picture: its
// gamma and primaries, and white as the background.
void DescribeSrgb(png_structp png, png_infop info)
{
    png_set_gAMA_fixed(png, info, 45455);
    png_set_cHRM_fixed(png, info, 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000);
    png_color_16 white{};
    white.red = white.green = white.blue = white.gray = 255;
    png_set_bKGD(png, info, &white);
}

} // namespace

void SetOwnPngData(bool on) { g_ownData = on; }

Error WritePngRows(const PngRows& rows, double dpi, const std::string& exif, const std::string& icc,
                   ProgressRelay& relay, const std::string& path, unsigned mode)
{
    OutputFile file;
    if (Error error = file.Open(path, Placement::Replace, mode, &relay))
        return error;
    Sink sink{&file, {}};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return Error(ErrorCode::TooLarge, "cannot be written as PNG: out of memory", path);
    }
    // Volatile because it is set after setjmp and read after the longjmp, when a plain local's
    // value would be indeterminate.
    volatile bool cancelled = false;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        file.Discard();
        if (file.Failure())
            return file.Failure();
        if (cancelled)
            return Error::Cancelled();
        return Error(ErrorCode::CannotWrite, "cannot be written as PNG: " + sink.message, path);
    }
    png_set_write_fn(png, &sink, OnWrite, OnFlush);
    png_set_compression_buffer_size(png, 1 << 20);
    // MagickCore's level for a PNG without a quality; libpng's own strategy
    // for filtered rows (zlib's filtered one), as MagickCore leaves it.
    png_set_compression_level(png, 7);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    static const int kColourTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                       PNG_COLOR_TYPE_RGB_ALPHA};
    // The channel count picks the colour type: 3 gives index 2, RGB; out-of-range counts are
    // clamped, so 0 writes gray and 5 writes RGBA.
    png_set_IHDR(png, info, rows.width, rows.height, 8, kColourTypes[std::clamp(rows.channels, 1, 4) - 1],
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    DescribeSrgb(png, info);
    if (dpi > 0) {
        // Dots per inch to pixels per metre: 300 dpi / 0.0254 = 11811.02, rounded to 11811.
        const auto perMetre = static_cast<png_uint_32>(std::lround(dpi / 0.0254));
        png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    }
    if (!icc.empty())
        png_set_iCCP(png, info, "icc", PNG_COMPRESSION_TYPE_BASE, reinterpret_cast<png_const_bytep>(icc.data()),
                     static_cast<png_uint_32>(icc.size()));
    // Only the bytes after the 6-byte prefix are stored, so a block of the prefix alone is
    // skipped.
    if (exif.size() > 6)
        png_set_eXIf_1(png, info, static_cast<png_uint_32>(exif.size() - 6),
                       reinterpret_cast<png_bytep>(const_cast<char*>(exif.data() + 6)));
    png_write_info(png, info);
    // libpng is destroyed before the data is written, so no later error can longjmp into this
    // frame.
    if (g_ownData) {
        png_destroy_write_struct(&png, &info);
        if (Error error = WritePngData(rows, file, relay)) {
            file.Discard();
            return file.Failure() ? file.Failure() : error;
        }
        relay.Report(kSaveTag, int(rows.height), int(rows.height));
        return file.Close();
    }
    const size_t rowBytes = size_t(rows.width) * rows.channels;
    // A step never larger than the window holds, so awaiting its last row can succeed: Held() of
    // 16 gives steps of 16.
    const unsigned step = rows.window ? std::min(64u, rows.window->Held()) : 64;
    for (unsigned y = 0; y < rows.height; ++y) {
        if (y % step == 0) {
            const unsigned end = std::min(y + step, rows.height);
            if (rows.window)
                rows.window->Release(y);
            // All three cancel the same way: png_error with `cancelled` set, which the handler
            // turns into Error::Cancelled.
            if (relay.Cancelled() || (rows.awaitRows && !rows.awaitRows(end)) ||
                (rows.window && !rows.window->Await(end))) {
                cancelled = true;
                png_error(png, "cancelled");
            }
            relay.Report(kSaveTag, int(y), int(rows.height));
        }
        png_write_row(png, rows.window ? rows.window->Row(y) : rows.samples + rowBytes * y);
    }
    // With no info passed, only IEND follows the data.
    png_write_end(png, nullptr); // every chunk went before the picture data
    png_destroy_write_struct(&png, &info);
    relay.Report(kSaveTag, int(rows.height), int(rows.height));
    return file.Close();
}

} // namespace imaging
