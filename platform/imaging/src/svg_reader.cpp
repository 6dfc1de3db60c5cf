#include "svg_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <vector>

#include <gio/gio.h>
#include <librsvg/rsvg.h>

#include "magick_io.h"
#include "photo_source.h"
#include "picture_limits.h"
#include "progress_relay.h"
#include "svg_references.h"

namespace imaging {
namespace {

// The pixels of a cairo ARGB32 surface are read as B, G, R, A bytes below.
static_assert(std::endian::native == std::endian::little);

// Resolution of physical units (in, cm, pt), as browsers and rsvg-convert use.
constexpr double kDpi = 96;
// A compressed document (.svgz content) is unpacked to at most this much.
constexpr size_t kMaxUnpacked = 256u << 20;

struct GObjectUnref {
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <class T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

struct GErrorHolder {
    GError* error = nullptr;
    ~GErrorHolder()
    {
        if (error)
            g_error_free(error);
    }
    std::string Text() const { return error && error->message ? error->message : "librsvg gave no reason"; }
};

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

bool IsGzip(const unsigned char* data, size_t size) { return size >= 2 && data[0] == 0x1f && data[1] == 0x8b; }

// Unpacks the document in steps of a fixed size, handing each to `take`
// (its bytes and where they start), and stops once more than the limit came out.
template <class Take>
Error Inflate(const unsigned char* data, size_t size, Take take)
{
    GPtr<GInputStream> memory(g_memory_input_stream_new_from_data(data, static_cast<gssize>(size), nullptr));
    GPtr<GZlibDecompressor> gzip(g_zlib_decompressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP));
    GPtr<GInputStream> stream(g_converter_input_stream_new(memory.get(), G_CONVERTER(gzip.get())));
    char buffer[64 << 10];
    for (size_t total = 0;;) {
        GErrorHolder error;
        const gssize got = g_input_stream_read(stream.get(), buffer, sizeof buffer, nullptr, &error.error);
        if (got < 0)
            return Error(ErrorCode::Unreadable, "is a damaged compressed SVG document (" + error.Text() + ")");
        if (got == 0)
            return {};
        if (static_cast<size_t>(got) > kMaxUnpacked - total)
            return Error(ErrorCode::TooLarge, "is a compressed SVG document that unpacks to more than 256 MB");
        take(buffer, static_cast<size_t>(got), total);
        total += static_cast<size_t>(got);
    }
}

// Counts what the document unpacks to before anything is kept, then unpacks
// it into a buffer of that size: a document beyond the limit costs no memory,
// one within it only its own size.
Error Gunzip(const unsigned char* data, size_t size, std::vector<char>& out)
{
    size_t total = 0;
    if (Error error = Inflate(data, size, [&](const char*, size_t got, size_t) { total += got; }))
        return error;
    out.resize(total);
    return Inflate(data, size, [&](const char* bytes, size_t got, size_t at) {
        if (at <= out.size() && got <= out.size() - at)
            std::copy_n(bytes, got, out.data() + at);
    });
}

double LengthInPixels(const RsvgLength& length)
{
    switch (length.unit) {
    case RSVG_UNIT_IN:
        return length.length * kDpi;
    case RSVG_UNIT_CM:
        return length.length * kDpi / 2.54;
    case RSVG_UNIT_MM:
        return length.length * kDpi / 25.4;
    case RSVG_UNIT_PT:
        return length.length * kDpi / 72;
    case RSVG_UNIT_PC:
        return length.length * kDpi / 6;
    case RSVG_UNIT_EM:
        return length.length * 16; // the default font size
    case RSVG_UNIT_EX:
        return length.length * 8;
    default:
        return length.length;
    }
}

// The size the document asks for: width and height; a viewBox stands in for
// sides given in percent (the whole box for both, its shape for one); a
// document with neither takes the extent of what it draws. `fitted` is set
// when the size was not written in the file, so that it may be scaled into
// the library's limits instead of being refused.
Error NaturalSize(RsvgHandle* handle, double& width, double& height, bool& fitted)
{
    fitted = false;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height))
        return {};
    gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
    RsvgLength w{}, h{};
    RsvgRectangle box{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &box);
    fitted = true;
    if (hasViewBox && box.width > 0 && box.height > 0) {
        const bool widthInPercent = w.unit == RSVG_UNIT_PERCENT, heightInPercent = h.unit == RSVG_UNIT_PERCENT;
        if (widthInPercent && heightInPercent) {
            width = box.width;
            height = box.height;
        } else if (heightInPercent) {
            width = LengthInPixels(w);
            height = width * box.height / box.width;
            fitted = false;
        } else {
            height = LengthInPixels(h);
            width = height * box.width / box.height;
            fitted = false;
        }
        return {};
    }
    // Nothing says how large the page is: it reaches as far as the drawing.
    const RsvgRectangle viewport{0, 0, 100, 100};
    RsvgRectangle ink{}, logical{};
    GErrorHolder error;
    if (!rsvg_handle_get_geometry_for_layer(handle, nullptr, &viewport, &ink, &logical, &error.error))
        return Error(ErrorCode::Unreadable, "cannot be read as SVG: " + error.Text());
    width = ink.x + ink.width;
    height = ink.y + ink.height;
    return {};
}

// The page the document is drawn on, and its whole pixels: a size the file
// did not give is scaled into the limits (rounded down), one it gave must
// fit them (rounded up, so that a fractional edge is kept).
struct Page {
    double width = 0, height = 0;
    unsigned long columns = 0, rows = 0;
};

Error PageFor(double width, double height, bool fitted, Page& page)
{
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0)
        return Error(ErrorCode::Unreadable, "holds no picture (it gives no size and draws nothing)");
    double scale = 1;
    if (fitted) {
        scale = std::min({1.0, kMaxSide / width, kMaxSide / height});
        scale = std::min(scale, std::sqrt(double(kMaxPixels) / (width * height)));
    }
    page.width = width * scale;
    page.height = height * scale;
    const auto whole = [scale](double side) {
        const double kLargest = 1e9;
        return static_cast<unsigned long>(
            std::max(1.0, std::min(kLargest, scale < 1 ? std::floor(side) : std::ceil(side))));
    };
    page.columns = whole(page.width);
    page.rows = whole(page.height);
    return CheckPictureLimits(page.columns, page.rows);
}

// Cairo keeps colours multiplied by their opacity; MagickCore wants them whole.
void Unpremultiply(unsigned char* pixels, size_t count)
{
    for (unsigned char* p = pixels; p < pixels + count * 4; p += 4) {
        const unsigned alpha = p[3];
        if (alpha == 0 || alpha == 255)
            continue;
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<unsigned char>(std::min(255u, (p[c] * 255u + alpha / 2) / alpha));
    }
}

// Cairo's B, G, R, A bytes as R, G, B, A, colours whole.
void ToRgba(unsigned char* pixels, size_t count)
{
    Unpremultiply(pixels, count);
    for (unsigned char* p = pixels; p < pixels + count * 4; p += 4)
        std::swap(p[0], p[2]);
}

Error Render(RsvgHandle* handle, const Page& page, cairo_surface_t* surface, double top)
{
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface));
    cairo_translate(cr.get(), 0, -top);
    const RsvgRectangle viewport{0, 0, page.width, page.height};
    GErrorHolder error;
    if (!rsvg_handle_render_document(handle, cr.get(), &viewport, &error.error))
        return Error(ErrorCode::Unreadable, "cannot be drawn as SVG: " + error.Text());
    return {};
}

Error Draw(RsvgHandle* handle, const Page& page, ImagePtr& image)
{
    const unsigned long columns = page.columns, rows = page.rows;
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(columns), static_cast<int>(rows)));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return Error(ErrorCode::TooLarge, "is too large for the memory available");
    if (Error error = Render(handle, page, surface.get(), 0))
        return error;
    cairo_surface_flush(surface.get());
    unsigned char* pixels = cairo_image_surface_get_data(surface.get());
    if (!pixels || cairo_image_surface_get_stride(surface.get()) != static_cast<int>(columns * 4))
        return Error(ErrorCode::TooLarge, "is too large for the memory available");
    Unpremultiply(pixels, size_t(columns) * rows);
    return MagickFromPixels(columns, rows, "BGRA", 8, pixels, image);
}

// The parsed document, drawn once the output is known: whole, or a band of
// rows at a time, one call at a time.
class SvgDrawing final : public Drawing {
public:
    SvgDrawing(GPtr<RsvgHandle> handle, const Page& page) : m_handle(std::move(handle)), m_page(page) {}

    Error DrawRows(unsigned top, unsigned count, uint8_t* rgba, size_t stride) const override
    {
        const size_t rowBytes = size_t(m_page.columns) * 4;
        std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
            cairo_image_surface_create_for_data(rgba, CAIRO_FORMAT_ARGB32, static_cast<int>(m_page.columns),
                                                static_cast<int>(count), static_cast<int>(stride)));
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
            return Error(ErrorCode::TooLarge, "is too large for the memory available");
        for (unsigned y = 0; y < count; ++y)
            std::fill_n(rgba + stride * y, rowBytes, 0);
        cairo_surface_mark_dirty(surface.get());
        if (Error error = Render(m_handle.get(), m_page, surface.get(), top))
            return error;
        cairo_surface_flush(surface.get());
        for (unsigned y = 0; y < count; ++y)
            ToRgba(rgba + stride * y, m_page.columns);
        return {};
    }

    Error DrawWhole(ProgressRelay& relay, ImagePtr& image) const override
    {
        relay.Report(kLoadTag, 1, 2);
        if (relay.Cancelled())
            return Error::Cancelled();
        if (Error error = Draw(m_handle.get(), m_page, image))
            return error;
        if (relay.Cancelled())
            return Error::Cancelled();
        return {};
    }

private:
    GPtr<RsvgHandle> m_handle;
    const Page m_page;
};

} // namespace

Error ReadSvg(const unsigned char* data, size_t size, bool ping, Picture& picture)
{
    std::vector<char> unpacked;
    if (IsGzip(data, size)) {
        if (Error error = Gunzip(data, size, unpacked))
            return error;
        data = reinterpret_cast<const unsigned char*>(unpacked.data());
        size = unpacked.size();
    }
    const std::string outside = FindOutsideReference(reinterpret_cast<const char*>(data), size);
    if (!outside.empty()) {
        const std::string shown = outside.size() > 80 ? outside.substr(0, 77) + "..." : outside;
        return Error(ErrorCode::Unsupported,
                     "cannot be read: it refers to another file (\"" + shown + "\"), which is not allowed");
    }
    GPtr<GInputStream> stream(g_memory_input_stream_new_from_data(data, static_cast<gssize>(size), nullptr));
    GErrorHolder error;
    // No base file: librsvg then resolves no reference but data: addresses.
    GPtr<RsvgHandle> handle(
        rsvg_handle_new_from_stream_sync(stream.get(), nullptr, RSVG_HANDLE_FLAGS_NONE, nullptr, &error.error));
    if (!handle)
        return Error(ErrorCode::Unreadable, "cannot be read as SVG: " + error.Text());
    rsvg_handle_set_dpi(handle.get(), kDpi);
    double width = 0, height = 0;
    bool fitted = false;
    if (Error error = NaturalSize(handle.get(), width, height, fitted))
        return error;
    Page page;
    if (Error error = PageFor(width, height, fitted, page))
        return error;
    picture.coder = "SVG";
    picture.depth = 8;
    picture.width = page.columns;
    picture.height = page.rows;
    if (ping)
        return {};
    auto source = std::make_shared<PhotoSource>();
    source->kind = PhotoSource::Kind::Drawing;
    source->coder = "SVG";
    source->width = static_cast<unsigned>(page.columns);
    source->height = static_cast<unsigned>(page.rows);
    source->channels = 4;
    source->drawing = std::make_shared<SvgDrawing>(std::move(handle), page);
    picture.photo = std::move(source);
    return {};
}

} // namespace imaging
