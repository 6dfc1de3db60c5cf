// Plain JPEG files through libjpeg-turbo: 8-bit gray or YCbCr (CMYK and
// YCCK stay with MagickCore), decoded at a DCT scale when the output is
// smaller.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

#include "exif.h"
#include "jpeg_guard.h"
#include "photo_source.h"

namespace imaging {
namespace {

constexpr char kExifHeader[] = "Exif\0";
constexpr char kXmpHeader[] = "http://ns.adobe.com/xap/1.0/";

// A decompressor over the file in memory whose failures come back as false
// (see JpegGuard); its destruction ends it.
struct Decompressor {
    jpeg_decompress_struct info{};
    JpegGuard guard;
    bool created = false;
    explicit Decompressor(const std::vector<unsigned char>& data)
    {
        info.err = guard.Manager();
        created = Run([&](j_decompress_ptr d) {
            jpeg_create_decompress(d);
            jpeg_mem_src(d, data.data(), static_cast<unsigned long>(data.size()));
        });
    }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
    ~Decompressor() { jpeg_destroy_decompress(&info); }
    template <class Step>
    bool Run(const Step& step)
    {
        return guard.Run(&info, step);
    }
};

// The markers MagickCore would carry that this road does not: XMP, IPTC
// and comments keep the file on MagickCore's road.
bool OnlyCarriedMarkers(const jpeg_decompress_struct& info, std::string& exif)
{
    for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next) {
        if (m->marker == JPEG_COM || m->marker == JPEG_APP0 + 13)
            return false;
        if (m->marker != JPEG_APP0 + 1)
            continue;
        if (m->data_length >= 6 && std::memcmp(m->data, kExifHeader, 6) == 0) {
            if (exif.empty())
                exif.assign(reinterpret_cast<const char*>(m->data), m->data_length);
        } else if (m->data_length >= sizeof kXmpHeader - 1 &&
                   std::memcmp(m->data, kXmpHeader, sizeof kXmpHeader - 1) == 0) {
            return false;
        }
    }
    return true;
}

} // namespace

Error OpenJpeg(const std::vector<unsigned char>& content, PhotoSource& source, Picture& picture)
{
    // A file cut short (no end marker) goes to MagickCore, which reads what
    // there is and says it was damaged.
    const size_t n = content.size();
    if (n < 4 || content[n - 2] != 0xFF || content[n - 1] != JPEG_EOI)
        return NotPlain("it has no end marker (cut short?)");
    Decompressor d(content);
    int header = 0;
    if (!d.created || !d.Run([&](j_decompress_ptr info) {
            jpeg_save_markers(info, JPEG_APP0 + 1, 0xFFFF);
            jpeg_save_markers(info, JPEG_APP0 + 2, 0xFFFF);
            jpeg_save_markers(info, JPEG_APP0 + 13, 0xFFFF);
            jpeg_save_markers(info, JPEG_COM, 0xFFFF);
            header = jpeg_read_header(info, TRUE);
        }))
        return NotPlain("the decoder complains of its header");
    if (header != JPEG_HEADER_OK || d.guard.Warnings())
        return NotPlain("the decoder warns of its header");
    const J_COLOR_SPACE space = d.info.jpeg_color_space;
    if (d.info.data_precision != 8)
        return NotPlain(std::to_string(d.info.data_precision) + " bits a sample");
    if (space != JCS_GRAYSCALE && space != JCS_YCbCr && space != JCS_RGB)
        return NotPlain(space == JCS_CMYK || space == JCS_YCCK ? "CMYK" : "a colour space of its own");
    std::string exif;
    if (!OnlyCarriedMarkers(d.info, exif))
        return NotPlain("XMP, IPTC or a comment MagickCore carries");
    JOCTET* icc = nullptr;
    unsigned iccSize = 0;
    boolean found = FALSE;
    if (!d.Run([&](j_decompress_ptr info) { found = jpeg_read_icc_profile(info, &icc, &iccSize); }))
        return NotPlain("the decoder complains of its colour profile");
    if (found && icc) {
        picture.icc.assign(reinterpret_cast<const char*>(icc), iccSize);
        std::free(icc);
    }
    source.width = d.info.image_width;
    source.height = d.info.image_height;
    source.channels = space == JCS_GRAYSCALE ? 1 : 3;
    source.orientation = ExifOrientation(exif);
    if (d.info.saw_JFIF_marker && d.info.X_density && (d.info.density_unit == 1 || d.info.density_unit == 2))
        source.dpi = d.info.density_unit == 1 ? d.info.X_density : d.info.X_density * 2.54;
    picture.exif = std::move(exif);
    return {};
}

Error DecodeJpeg(const PhotoSource& source, int scale, const RowShape& shape, RowFeed& feed)
{
    Decompressor d(source.data);
    // A damaged file is read again by MagickCore: the rest of it is not
    // decoded here first, nor the blank rows that make up a file cut short.
    d.guard.FailOnWarning();
    const Error undecodable(ErrorCode::Unreadable, "cannot be decoded as JPEG");
    if (!d.created || !d.Run([&](j_decompress_ptr info) {
            jpeg_read_header(info, TRUE);
            info->out_color_space = source.channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
            info->scale_num = static_cast<unsigned>(scale);
            info->scale_denom = 8;
            info->dct_method = JDCT_ISLOW;
            jpeg_start_decompress(info);
        }))
        return undecodable;
    if (d.info.output_width != shape.width || d.info.output_height != shape.height ||
        d.info.output_components != shape.channels)
        return Error(ErrorCode::Unreadable, "cannot be decoded as JPEG at the size it was measured");
    constexpr unsigned kRows = 4;
    while (d.info.output_scanline < d.info.output_height) {
        const unsigned top = d.info.output_scanline;
        // Rows no longer wanted (the writer's sample reads a band in a
        // few) are passed over: libjpeg still reads their coded data, but
        // neither transforms nor converts them.
        const unsigned wanted = std::min(feed.Wanted(), shape.height);
        if (wanted >= top + 2 * kRows) {
            if (!d.Run([&](j_decompress_ptr info) { jpeg_skip_scanlines(info, wanted - top); }))
                return undecodable;
            continue;
        }
        const unsigned count = std::min(kRows, shape.height - top);
        if (!feed.Room(top + count))
            return Error::Cancelled();
        JSAMPROW rows[kRows];
        for (unsigned i = 0; i < kRows; ++i)
            rows[i] = feed.Row(top + std::min(i, count - 1));
        if (!d.Run([&](j_decompress_ptr info) { jpeg_read_scanlines(info, rows, count); }))
            return undecodable;
        if (!feed.Rows(d.info.output_scanline, shape.height))
            return Error::Cancelled();
    }
    if (!d.Run([](j_decompress_ptr info) { jpeg_finish_decompress(info); }))
        return undecodable;
    if (d.guard.Warnings())
        return Error(ErrorCode::Unreadable, "is damaged");
    return {};
}

} // namespace imaging
