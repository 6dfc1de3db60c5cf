/*
 * Encodes a picture as a level 5 MAT file holding one matrix named "image": a 128-byte header,
 * then a matrix element whose size field is patched once the pixel data is written. A grey picture
 * gives an h by w matrix and any other gives h by w by 3. A depth above 8 gives 16-bit samples,
 * otherwise 8-bit. Pixels are fetched one column at a time and scattered in column-major order,
 * with progress reported after each column.
 */
#include "mat_writer.h"

#include <cstring>

#include "magick_io.h"
#include "progress_relay.h"

namespace imaging {
namespace {

enum : uint32_t { miINT8 = 1, miUINT8 = 2, miUINT16 = 4, miINT32 = 5, miUINT32 = 6, miMATRIX = 14 };
enum : uint32_t { mxUINT8_CLASS = 9, mxUINT16_CLASS = 11 };

void Put32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void Pad8(std::vector<unsigned char>& out)
{
    while (out.size() % 8)
        out.push_back(0);
}

} // namespace

Error WriteMat(Image* image, const WriteSettings&, ProgressRelay& relay, std::vector<unsigned char>& out)
{
    const size_t w = image->columns, h = image->rows;
    const bool grey = IsGrayImage(image, &image->exception) != MagickFalse;
    const bool wide = image->depth > 8;
    const size_t channels = grey ? 1 : 3;
    const size_t sampleBytes = wide ? 2 : 1;
    const unsigned long long dataBytes = (unsigned long long)w * h * channels * sampleBytes;
    // The limit keeps the byte count within the 32-bit length field written below. For example,
    // 100 x 50 RGB at 8 bits is 15000 bytes.
    if (dataBytes > 0x7FFFFFF0ull)
        return Error(ErrorCode::TooLarge, "is too large for a MAT file (more than 2 GB of pixels)");
    // 128-byte header: text, subsystem offset, version 0x0100, "IM" (little endian).
    char text[116];
    std::memset(text, ' ', sizeof text);
    const char intro[] = "MATLAB 5.0 MAT-file, written by TvmImageConvert2022";
    std::memcpy(text, intro, sizeof intro - 1);
    out.assign(text, text + 116);
    out.insert(out.end(), 8, 0);
    // The 116 text bytes and 8 zero bytes of subsystem offset, followed by the version and the
    // endian mark, bring the header to 128 bytes.
    out.push_back(0x00);
    out.push_back(0x01);
    out.push_back('I');
    out.push_back('M');

    const size_t matrixStart = out.size();
    Put32(out, miMATRIX);
    Put32(out, 0); // size, filled in below
    Put32(out, miUINT32);
    Put32(out, 8);
    Put32(out, wide ? mxUINT16_CLASS : mxUINT8_CLASS);
    Put32(out, 0);
    Put32(out, miINT32);
    // Two dimensions take 8 bytes and three take 12, which Pad8 then pads to 16.
    Put32(out, channels == 1 ? 8 : 12);
    Put32(out, static_cast<uint32_t>(h));
    Put32(out, static_cast<uint32_t>(w));
    if (channels == 3)
        Put32(out, 3);
    Pad8(out);
    Put32(out, miINT8);
    Put32(out, 5);
    for (char c : std::string("image"))
        out.push_back(static_cast<unsigned char>(c));
    Pad8(out);
    Put32(out, wide ? miUINT16 : miUINT8);
    Put32(out, static_cast<uint32_t>(dataBytes));

    // MATLAB arrays are column-major: rows vary fastest, then columns, then planes.
    std::vector<uint16_t> column(h * 3);
    const size_t dataStart = out.size();
    out.resize(dataStart + dataBytes);
    ExceptionInfo* exception = AcquireExceptionInfo();
    Error error;
    for (size_t x = 0; x < w && !error; ++x) {
        if ((x & 63) == 0 && relay.Cancelled()) {
            error = Error::Cancelled();
            break;
        }
        // The pixels come out as 16-bit samples interleaved per pixel, so sample c of row y sits
        // at y * channels + c.
        if (!ExportImagePixels(image, static_cast<ssize_t>(x), 0, 1, h, grey ? "I" : "RGB", ShortPixel, column.data(),
                               exception)) {
            error = Error(ErrorCode::CannotWrite, "cannot be written as MAT: " + ExceptionText(exception));
            break;
        }
        for (size_t c = 0; c < channels; ++c)
            for (size_t y = 0; y < h; ++y) {
                const uint16_t v = column[y * channels + c];
                // For w = 4 and h = 3, channel 1, column 2, row 0 lands at sample (1*4+2)*3+0 =
                // 18.
                const size_t at = dataStart + ((c * w + x) * h + y) * sampleBytes;
                if (wide) {
                    out[at] = static_cast<unsigned char>(v);
                    out[at + 1] = static_cast<unsigned char>(v >> 8);
                } else {
                    // 8-bit output keeps the high byte of the 16-bit sample, so 0xFFFF becomes
                    // 0xFF.
                    out[at] = static_cast<unsigned char>(v >> 8);
                }
            }
        relay.Report(kSaveTag, static_cast<long long>(x + 1), static_cast<long long>(w));
    }
    DestroyExceptionInfo(exception);
    if (error)
        return error;
    Pad8(out);
    // This counts everything after the matrix tag's own 8 bytes, padding included, and writes it
    // little-endian into the placeholder.
    const uint32_t matrixBytes = static_cast<uint32_t>(out.size() - matrixStart - 8);
    for (int i = 0; i < 4; ++i)
        out[matrixStart + 4 + i] = static_cast<unsigned char>(matrixBytes >> (8 * i));
    return {};
}

} // namespace imaging
