/*
 * Writes a picture as PDF or SVG bytes through cairo. Each frame is copied into a premultiplied
 * cairo image and painted onto a stream surface, whose bytes AppendBytes adds to `out`. The
 * surface is then finished and its status checked. PDF gets one page per frame of the list, sized
 * in points from the dpi; SVG draws only the first frame at its pixel size. Cancellation is
 * checked before each PDF frame and again after finishing.
 */
#include "vector_writers.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <memory>

#include "magick_io.h"
#include "progress_relay.h"

namespace imaging {
namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    // The closure is the output vector given at creation; appending never fails here, so write
    // errors come only from cairo's own status.
    auto* out = static_cast<std::vector<unsigned char>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// A cairo image of the frame: premultiplied ARGB in native byte order.
Error FrameSurface(Image* frame, SurfacePtr& surface)
{
    const int w = static_cast<int>(frame->columns), h = static_cast<int>(frame->rows);
    const bool alpha = frame->matte != MagickFalse;
    // RGB24 leaves the top byte unused; the loop below still fills it with 255.
    surface.reset(cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h));
    // cairo gives back an error surface rather than null when it cannot make one (sides past its
    // limit, no memory), so the status is the only test.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return Error(ErrorCode::TooLarge, "cannot be written: the picture is too large for this format");
    // Flushing before touching the data and marking it dirty afterwards lets cairo see pixels
    // written behind its back.
    cairo_surface_flush(surface.get());
    unsigned char* pixels = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    ExceptionInfo* exception = AcquireExceptionInfo();
    bool ok = true;
    for (int y = 0; y < h && ok; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + size_t(y) * stride);
        std::vector<unsigned char> rgba(size_t(w) * 4);
        ok = ExportImagePixels(frame, 0, y, w, 1, "RGBA", CharPixel, rgba.data(), exception) != MagickFalse;
        for (int x = 0; x < w && ok; ++x) {
            const unsigned a = alpha ? rgba[4 * x + 3] : 255;
            // Premultiplies with rounding: v 200 at alpha 128 gives (25600 + 127) / 255 = 100, and
            // at alpha 255 every value stays as it is.
            auto pre = [&](unsigned v) { return (v * a + 127) / 255; };
            // Written as a native 32-bit word, so the bytes land in the order cairo's native ARGB
            // expects.
            row[x] = a << 24 | pre(rgba[4 * x]) << 16 | pre(rgba[4 * x + 1]) << 8 | pre(rgba[4 * x + 2]);
        }
    }
    Error error;
    if (!ok)
        error = Error(ErrorCode::CannotWrite, "cannot be written: " + ExceptionText(exception));
    // The reason is copied into `error` first, so the exception can be freed before returning.
    DestroyExceptionInfo(exception);
    if (error)
        return error;
    cairo_surface_mark_dirty(surface.get());
    return {};
}

Error Finish(cairo_surface_t* target, ProgressRelay& relay, const char* format)
{
    // Finishing pushes the remaining output through AppendBytes; a cancel seen then is reported
    // ahead of any cairo failure.
    cairo_surface_finish(target);
    if (relay.Cancelled())
        return Error::Cancelled();
    if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS)
        return Error(ErrorCode::CannotWrite, std::string("cannot be written as ") + format + ": " +
                                                 cairo_status_to_string(cairo_surface_status(target)));
    return {};
}

} // namespace

Error WritePdf(Image* image, const WriteSettings& settings, ProgressRelay& relay, std::vector<unsigned char>& out)
{
    // Points per pixel: at 300 dpi the scale is 0.24, so a side of 3000 pixels becomes 720 points
    // (10 inches).
    const double scale = 72.0 / (settings.dpi > 0 ? settings.dpi : 72.0);
    SurfacePtr pdf(cairo_pdf_surface_create_for_stream(AppendBytes, &out, image->columns * scale, image->rows * scale));
    const long long frames = static_cast<long long>(GetImageListLength(image));
    long long index = 0;
    for (Image* frame = image; frame; frame = frame->next, ++index) {
        if (relay.Cancelled())
            return Error::Cancelled();
        SurfacePtr picture;
        if (Error error = FrameSurface(frame, picture))
            return error;
        // Each page takes its own frame's size, since frames of a list may differ.
        cairo_pdf_surface_set_size(pdf.get(), frame->columns * scale, frame->rows * scale);
        cairo_t* cr = cairo_create(pdf.get());
        // With the context scaled, the frame painted at pixel size fills the page exactly.
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, picture.get(), 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_show_page(pdf.get());
        relay.Report(kSaveTag, index + 1, frames);
    }
    return Finish(pdf.get(), relay, "PDF");
}

Error WriteSvg(Image* image, const WriteSettings&, ProgressRelay& relay, std::vector<unsigned char>& out)
{
    SurfacePtr picture;
    if (Error error = FrameSurface(image, picture))
        return error;
    // Only the first frame is drawn; the unit is set to px so the document's sizes match the
    // picture's pixels.
    SurfacePtr svg(cairo_svg_surface_create_for_stream(AppendBytes, &out, image->columns, image->rows));
    cairo_svg_surface_set_document_unit(svg.get(), CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(svg.get());
    cairo_set_source_surface(cr, picture.get(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    relay.Report(kSaveTag, 1, 1);
    return Finish(svg.get(), relay, "SVG");
}

} // namespace imaging
