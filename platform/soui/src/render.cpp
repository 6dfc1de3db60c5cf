/*
 * Implements the drawing layer on cairo and pango. SBitmap wraps a premultiplied ARGB32 image
 * surface, filled from raw RGB or RGBA rows, decoded through gdk-pixbuf, or read straight from PNG
 * bytes by cairo. SRenderTarget wraps a cairo context over one bitmap and offers fills, lines,
 * frames, bitmap blits, nested clips and pango text. Every clip push saves the cairo state and
 * must be matched by PopClip. The target owns its current font description, which is replaced on
 * each SelectFont, and MeasureTextExtent measures through a short-lived target over one shared 1x1
 * bitmap.
 */
#include "soui/render.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "soui/font_pool.h"

namespace SOUI {

namespace {

// Maps each 0–255 COLORREF channel, alpha included, to cairo's 0–1 range, so a colour whose alpha
// is 0 blends in as nothing under the default operator.
void SetSource(cairo_t* cr, COLORREF c)
{
    cairo_set_source_rgba(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0, GetAValue(c) / 255.0);
}

// Radii are capped at half the width and height, so a 10x40 rect with radius (8,8) gets rx=5,
// ry=8; a zero or negative radius falls back to a plain rectangle.
void RoundRectPath(cairo_t* cr, const CRect& r, CPoint radius)
{
    const double rx = std::min<double>(radius.x, r.Width() / 2.0);
    const double ry = std::min<double>(radius.y, r.Height() / 2.0);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
        return;
    }
    cairo_new_sub_path(cr);
    // Each corner is a quarter of a unit circle scaled to an rx by ry ellipse; save/restore
    // confines the scale to that arc and leaves the rest of the path in user space.
    auto corner = [&](double cx, double cy, double a1, double a2) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, a1, a2);
        cairo_restore(cr);
    };
    // Corners go clockwise from the top-right; in cairo's y-down space an angle of -π/2 points up.
    corner(r.right - rx, r.top + ry, -M_PI / 2, 0);
    corner(r.right - rx, r.bottom - ry, 0, M_PI / 2);
    corner(r.left + rx, r.bottom - ry, M_PI / 2, M_PI);
    corner(r.left + rx, r.top + ry, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Lays out text for the given format; width -1 means no limit.
PangoLayout* MakeLayout(cairo_t* cr, const std::wstring& text, PangoFontDescription* font, bool underline, int width,
                        UINT format)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_font_description(layout, font);
    std::wstring shown = text;
    // Line breaks become spaces, so a single-line string never shows break glyphs or starts a
    // second paragraph.
    if (format & DT_SINGLELINE) {
        for (auto& c : shown)
            if (c == L'\n' || c == L'\r')
                c = L' ';
        pango_layout_set_single_paragraph_mode(layout, TRUE);
    }
    // Pango takes UTF-8 and a byte length, not a character count.
    const std::string utf8 = S_W2U8(shown);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    // Underline covers the whole text; the layout keeps its own reference to the list, so ours is
    // dropped at once.
    if (underline) {
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    if (width >= 0) {
        // Pango widths are in pango units, so the pixel width is multiplied by PANGO_SCALE.
        pango_layout_set_width(layout, width * PANGO_SCALE);
        const bool ellipsis = (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)) != 0;
        if (format & DT_PATH_ELLIPSIS)
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_MIDDLE);
        else if (format & DT_END_ELLIPSIS)
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        // Without word breaking or an ellipsis the width goes back to -1, so the text stays on one
        // unwrapped line; DrawText then sees the -1 and aligns the block itself.
        if (format & DT_WORDBREAK)
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        else if (!ellipsis)
            pango_layout_set_width(layout, -1);
        // Alignment only takes effect while a width is still set on the layout.
        pango_layout_set_alignment(layout, (format & DT_CENTER)  ? PANGO_ALIGN_CENTER
                                           : (format & DT_RIGHT) ? PANGO_ALIGN_RIGHT
                                                                 : PANGO_ALIGN_LEFT);
    }
    return layout;
}

// Size of the layout's logical extents in whole pixels.
CSize LayoutSize(PangoLayout* layout)
{
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    return {w, h};
}

} // namespace

// Sizes below 1 are raised to 1, so a 0x0 request gives a 1x1 surface; null is returned only when
// cairo cannot create the surface.
SBitmap* SBitmap::Create(int width, int height)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1));
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return new SBitmap(s);
}

namespace {

// Cairo's premultiplied ARGB pixel of a straight RGBA one.
std::uint32_t Premultiplied(const std::uint8_t* p, unsigned a)
{
    // Premultiplies with rounding, e.g. v=200, a=128 gives (25600+127)/255 = 100; the value is
    // built as a native uint32 with alpha in the top byte, which is the layout cairo's ARGB32
    // expects.
    auto pre = [a](unsigned v) { return (v * a + 127) / 255; };
    return (a << 24) | (pre(p[0]) << 16) | (pre(p[1]) << 8) | pre(p[2]);
}

// A bitmap of `height` rows of `width` pixels of `channels` bytes (RGB or
// RGBA, straight alpha), `stride` bytes apart.
SBitmap* FromRows(int width, int height, const std::uint8_t* rows, std::size_t stride, int channels)
{
    // Returns null when the surface cannot be created.
    SBitmap* bmp = SBitmap::Create(width, height);
    if (bmp == nullptr)
        return nullptr;
    cairo_surface_t* surface = bmp->Surface();
    // Direct pixel writes must be bracketed by flush before and mark_dirty after, or cairo may use
    // stale cached contents.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int outStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // Cairo's stride may be larger than width*4, so each row is addressed by stride.
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * outStride);
        // The size_t product keeps large input strides from overflowing int.
        const std::uint8_t* in = rows + static_cast<std::size_t>(y) * stride;
        // RGB input uses alpha 255, which leaves each channel unchanged: (v*255+127)/255 = v.
        for (int x = 0; x < width; ++x, in += channels)
            row[x] = Premultiplied(in, channels == 4 ? in[3] : 255u);
    }
    cairo_surface_mark_dirty(surface);
    return bmp;
}

} // namespace

SBitmap* SBitmap::FromRgba(int width, int height, const std::uint8_t* rgba)
{
    // RGBA rows here are tightly packed, four bytes per pixel.
    return FromRows(width, height, rgba, static_cast<std::size_t>(width) * 4, 4);
}

// A limit of 0 means the decoded size is not checked.
SBitmap* SBitmap::LoadFromMemory(const std::string& bytes) { return LoadFromMemory(bytes, 0); }

namespace {

// Shared with OnSizePrepared through the signal's user data; it lives on LoadFromMemory's stack,
// which outlasts the loader's close.
struct PixelLimit {
    long long maxPixels; // 0: none
    // Set once the announced size has been rejected.
    bool exceeded = false;
};

// A size of 0 x 0 tells the decoder to stop before it allocates the picture.
void OnSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data)
{
    // The signal hands back the PixelLimit passed to g_signal_connect.
    auto* limit = static_cast<PixelLimit*>(data);
    // Rejects non-positive dimensions or an area over the limit; the 64-bit product keeps
    // 50000x50000 (2.5e9) from overflowing int.
    if (limit->maxPixels > 0 && (width <= 0 || height <= 0 || (long long)width * height > limit->maxPixels)) {
        limit->exceeded = true;
        gdk_pixbuf_loader_set_size(loader, 0, 0);
    }
}

} // namespace

SBitmap* SBitmap::LoadFromMemory(const std::string& bytes, long long maxPixels)
{
    // Empty input returns null without creating a loader.
    if (bytes.empty())
        return nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    PixelLimit limit{maxPixels};
    g_signal_connect(loader, "size-prepared", G_CALLBACK(OnSizePrepared), &limit);
    GError* error = nullptr;
    // All bytes are fed in one write.
    bool ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &error);
    // Close is called even after a failed write; the error slot is only offered when the write
    // left it unset, so a GError is never written twice. The result needs both steps to succeed.
    ok = gdk_pixbuf_loader_close(loader, ok ? &error : nullptr) && ok;
    if (error != nullptr)
        g_error_free(error);
    // The pixbuf belongs to the loader, so it is converted before the loader is released; a
    // rejected size gives null even if the decoder produced something.
    GdkPixbuf* pixbuf = ok && !limit.exceeded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    SBitmap* bmp = pixbuf != nullptr ? FromPixbuf(pixbuf) : nullptr;
    g_object_unref(loader);
    return bmp;
}

namespace {

// The literal carries a trailing NUL, hence the sizeof - 1 in IsPng.
constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

// Input shorter than the signature compares unequal and is not taken for PNG.
bool IsPng(const std::string& bytes) { return bytes.compare(0, sizeof kPngSignature - 1, kPngSignature) == 0; }

} // namespace

// Returns width*height read from the IHDR chunk without decoding, or 0 for anything that is not a
// PNG with IHDR first.
std::uint64_t SBitmap::PngPixels(const std::string& bytes)
{
    // The signature, the header chunk's length and type, its width and height.
    if (bytes.size() < 24 || !IsPng(bytes) || bytes.compare(12, 4, "IHDR") != 0)
        return 0;
    // Reads a big-endian 32-bit value at the given offset.
    const auto be32 = [&bytes](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    // Both 32-bit dimensions are widened first so their product cannot overflow.
    return std::uint64_t{be32(16)} * be32(20);
}

// PNG bytes go straight to cairo, which already yields a premultiplied ARGB32 surface; any other
// bytes, or a PNG cairo gives another format for, go through gdk-pixbuf. No pixel limit is applied
// on either path.
SBitmap* SBitmap::LoadPictureResource(const std::string& bytes)
{
    if (!IsPng(bytes))
        return LoadFromMemory(bytes);
    // Cursor over the caller's bytes for cairo's read callback.
    struct Reader {
        const std::string& bytes;
        std::size_t at = 0;
    } reader{bytes};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* out, unsigned int length) {
            auto* r = static_cast<Reader*>(closure);
            // Comparing against the remaining count, rather than at+length, avoids overflow; a
            // read past the end fails the decode.
            if (length > r->bytes.size() - r->at)
                return CAIRO_STATUS_READ_ERROR;
            std::copy_n(r->bytes.data() + r->at, length, out);
            r->at += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader);
    // Cairo premultiplies with the same rounding; other layouts (no alpha,
    // grey, sixteen bits) go the general way, which makes them RGBA first.
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
        cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32)
        return new SBitmap(surface);
    // Cairo returns an error surface on failure, which still has to be destroyed.
    cairo_surface_destroy(surface);
    return LoadFromMemory(bytes);
}

// Accepts only 8-bit RGB with 3 or 4 channels; any other pixbuf gives null.
SBitmap* SBitmap::FromPixbuf(GdkPixbuf* pixbuf)
{
    // Eight-bit RGB or RGBA rows, converted straight into the surface.
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 ||
        (channels != 3 && channels != 4))
        return nullptr;
    return FromRows(gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf), gdk_pixbuf_read_pixels(pixbuf),
                    static_cast<std::size_t>(gdk_pixbuf_get_rowstride(pixbuf)), channels);
}

SBitmap::~SBitmap() { cairo_surface_destroy(m_surface); }

int SBitmap::Width() const { return cairo_image_surface_get_width(m_surface); }
int SBitmap::Height() const { return cairo_image_surface_get_height(m_surface); }

// Outside the bitmap the result is 0. Channels are un-premultiplied with rounding, e.g. stored 100
// at alpha 128 gives (25500+64)/128 = 199, so a 200 written through Premultiplied reads back as
// 199; alpha 0 reads as all zero.
COLORREF SBitmap::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return 0;
    cairo_surface_flush(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    const std::uint32_t v =
        *reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(m_surface) + x * 4);
    const unsigned a = v >> 24;
    auto un = [a](unsigned c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
    return RGBA(static_cast<BYTE>(un((v >> 16) & 0xFF)), static_cast<BYTE>(un((v >> 8) & 0xFF)),
                static_cast<BYTE>(un(v & 0xFF)), static_cast<BYTE>(a));
}

bool SBitmap::WritePng(const std::string& path) const
{
    return cairo_surface_write_to_png(m_surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// Items are comma-separated "key:value" pairs applied to a copy, so on any failure out is left
// unchanged. "size" sets the size and "adding" adds to the current one: from 12, "adding:2" gives
// 14, while "adding:2,size:10" ends at 10. An unknown key or an item without a colon fails the
// whole parse.
bool SFontDesc::Parse(const std::wstring& text, SFontDesc& out)
{
    SFontDesc font = out;
    for (const auto& item : SplitText(text, L',')) {
        const size_t colon = item.find(L':');
        if (colon == std::wstring::npos)
            return false;
        const std::wstring key = ToLower(Trim(item.substr(0, colon)));
        const std::wstring value = Trim(item.substr(colon + 1));
        int n = 0;
        if (key == L"face") {
            font.face = value;
        } else if (key == L"size" || key == L"adding") {
            if (!ParseInt(value, n))
                return false;
            font.size = key == L"size" ? n : font.size + n;
        } else if (key == L"bold") {
            font.bold = ParseBool(value);
        } else if (key == L"italic") {
            font.italic = ParseBool(value);
        } else if (key == L"underline") {
            font.underline = ParseBool(value);
        } else {
            return false;
        }
    }
    out = font;
    return true;
}

// bitmap must be non-null. Selecting the default font ensures m_font is set before any text call.
SRenderTarget::SRenderTarget(SBitmap* bitmap) : m_cr(cairo_create(bitmap->Surface())) { SelectFont(SFontDesc{}); }

SRenderTarget::~SRenderTarget()
{
    if (m_font != nullptr)
        pango_font_description_free(m_font);
    cairo_destroy(m_cr);
}

// Negative sizes are clamped to 0, so an inverted rect clips everything away.
void SRenderTarget::PushClipRect(const CRect& rect)
{
    // Cairo can only narrow a clip, so the state is saved first and PopClip widens it again by
    // restoring.
    cairo_save(m_cr);
    cairo_rectangle(m_cr, rect.left, rect.top, std::max<LONG>(rect.Width(), 0), std::max<LONG>(rect.Height(), 0));
    cairo_clip(m_cr);
    ++m_clipDepth;
}

void SRenderTarget::PushClipRoundRect(const CRect& rect, CPoint radius)
{
    cairo_save(m_cr);
    RoundRectPath(m_cr, rect, radius);
    cairo_clip(m_cr);
    ++m_clipDepth;
}

void SRenderTarget::PushClipEllipse(const CRect& rect)
{
    cairo_save(m_cr);
    // An ellipse is a rounded rect whose radii are half the size.
    RoundRectPath(m_cr, rect, CPoint(rect.Width() / 2, rect.Height() / 2));
    cairo_clip(m_cr);
    ++m_clipDepth;
}

// Pops beyond the number of pushes are ignored, so cairo_restore never runs without a matching
// save from these methods.
void SRenderTarget::PopClip()
{
    if (m_clipDepth == 0)
        return;
    --m_clipDepth;
    cairo_restore(m_cr);
}

// The clip extents are rounded outward to whole pixels.
CRect SRenderTarget::GetClipBox() const
{
    double x1, y1, x2, y2;
    cairo_clip_extents(m_cr, &x1, &y1, &x2, &y2);
    return CRect(static_cast<LONG>(std::floor(x1)), static_cast<LONG>(std::floor(y1)), static_cast<LONG>(std::ceil(x2)),
                 static_cast<LONG>(std::ceil(y2)));
}

void SRenderTarget::FillSolidRect(const CRect& rect, COLORREF color)
{
    SetSource(m_cr, color);
    cairo_rectangle(m_cr, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_fill(m_cr);
}

void SRenderTarget::FillRoundRect(const CRect& rect, CPoint radius, COLORREF color)
{
    SetSource(m_cr, color);
    RoundRectPath(m_cr, rect, radius);
    cairo_fill(m_cr);
}

// The SOURCE operator replaces pixels, alpha included, instead of blending; the clip still
// applies, and restore puts back the previous operator.
void SRenderTarget::ClearRect(const CRect& rect, COLORREF color)
{
    cairo_save(m_cr);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
    FillSolidRect(rect, color);
    cairo_restore(m_cr);
}

void SRenderTarget::DrawLine(CPoint from, CPoint to, COLORREF color)
{
    // Pixel-aligned: a horizontal or vertical line fills whole pixels.
    if (from.y == to.y) {
        // The end point is exclusive: (2,5)-(6,5) fills x 2..5, four pixels, and a line whose ends
        // coincide fills nothing.
        FillSolidRect(CRect(std::min(from.x, to.x), from.y, std::max(from.x, to.x), from.y + 1), color);
    } else if (from.x == to.x) {
        FillSolidRect(CRect(from.x, std::min(from.y, to.y), from.x + 1, std::max(from.y, to.y)), color);
    } else {
        SetSource(m_cr, color);
        cairo_set_line_width(m_cr, 1.0);
        // Diagonals are stroked through pixel centres with the context's antialiasing.
        cairo_move_to(m_cr, from.x + 0.5, from.y + 0.5);
        cairo_line_to(m_cr, to.x + 0.5, to.y + 0.5);
        cairo_stroke(m_cr);
    }
}

// Draws a one-pixel border inside r: full top and bottom rows, then the sides between them, so no
// pixel is painted twice; for (0,0,4,3) the sides cover only y=1.
void SRenderTarget::DrawRectangle(const CRect& r, COLORREF color)
{
    if (r.IsRectEmpty())
        return;
    DrawLine({r.left, r.top}, {r.right, r.top}, color);
    DrawLine({r.left, r.bottom - 1}, {r.right, r.bottom - 1}, color);
    DrawLine({r.left, r.top + 1}, {r.left, r.bottom - 1}, color);
    DrawLine({r.right - 1, r.top + 1}, {r.right - 1, r.bottom - 1}, color);
}

void SRenderTarget::FrameRoundRect(const CRect& rect, CPoint radius, int width, COLORREF color)
{
    if (rect.IsRectEmpty() || width <= 0)
        return;
    // The band between the outline and the same outline `width` further in:
    // whole pixels on the straight sides at any width.
    CRect inner = rect;
    // When width reaches half the rect, inner is empty and the whole shape is filled solid.
    inner.DeflateRect(width, width, width, width);
    cairo_save(m_cr);
    SetSource(m_cr, color);
    // Even-odd filling makes the inner path cut a hole in the outer one.
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
    RoundRectPath(m_cr, rect, radius);
    if (!inner.IsRectEmpty())
        RoundRectPath(m_cr, inner, CPoint(std::max<LONG>(0, radius.x - width), std::max<LONG>(0, radius.y - width)));
    cairo_fill(m_cr);
    cairo_restore(m_cr);
}

void SRenderTarget::DrawBitmap(const CRect& dest, SBitmap* bitmap, const CRect& src, BitmapMode mode, BYTE alpha,
                               int filter)
{
    // A null bitmap or an empty destination or source draws nothing.
    if (bitmap == nullptr || dest.IsRectEmpty() || src.IsRectEmpty())
        return;
    cairo_save(m_cr);
    // Clipping to dest keeps tiles and padded edges from spilling past it.
    cairo_rectangle(m_cr, dest.left, dest.top, dest.Width(), dest.Height());
    cairo_clip(m_cr);
    // A view of the source region whose own coordinates start at 0.
    cairo_surface_t* part =
        cairo_surface_create_for_rectangle(bitmap->Surface(), src.left, src.top, src.Width(), src.Height());
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
    cairo_matrix_t m;
    // The matrix maps user space to pattern space: it subtracts dest's origin, then scales by
    // src/dest, so a 10-wide source in a 20-wide dest samples part x=2 at dest.left+4.
    if (mode == BitmapMode::Stretch) {
        cairo_matrix_init_scale(&m, static_cast<double>(src.Width()) / dest.Width(),
                                static_cast<double>(src.Height()) / dest.Height());
        cairo_matrix_translate(&m, -dest.left, -dest.top);
        // PAD repeats edge pixels so filtering at the borders does not blend in transparency from
        // outside the part.
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        static const cairo_filter_t kFilters[] = {CAIRO_FILTER_BILINEAR, CAIRO_FILTER_FAST, CAIRO_FILTER_GOOD,
                                                  CAIRO_FILTER_BEST};
        // filter 0–3 picks an entry; anything else falls back to bilinear.
        cairo_pattern_set_filter(pattern, kFilters[filter >= 0 && filter <= 3 ? filter : 0]);
    } else {
        // Unscaled and tiled modes map one source pixel to one device pixel from dest's top-left;
        // NONE leaves the area past the source transparent.
        cairo_matrix_init_translate(&m, -dest.left, -dest.top);
        cairo_pattern_set_extend(pattern, mode == BitmapMode::Tile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_NONE);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    }
    cairo_pattern_set_matrix(pattern, &m);
    cairo_set_source(m_cr, pattern);
    // alpha scales the whole paint: 255 is opaque, 0 paints nothing.
    cairo_paint_with_alpha(m_cr, alpha / 255.0);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(part);
    cairo_restore(m_cr);
}

// Returns the previous colour so the caller can put it back.
COLORREF SRenderTarget::SetTextColor(COLORREF color)
{
    const COLORREF old = m_textColor;
    m_textColor = color;
    return old;
}

// Underline is kept apart from the description because MakeLayout applies it as a layout
// attribute.
void SRenderTarget::SelectFont(const SFontDesc& font, int scale)
{
    if (m_font != nullptr)
        pango_font_description_free(m_font);
    m_font = SFontPool::Instance().CreateDescription(font, scale);
    m_underline = font.underline;
}

void SRenderTarget::DrawText(const std::wstring& text, CRect& rect, UINT format)
{
    // The width is clamped to 0, so DrawText always passes a limit, never -1.
    PangoLayout* layout = MakeLayout(m_cr, text, m_font, m_underline, std::max<LONG>(rect.Width(), 0), format);
    const CSize size = LayoutSize(layout);
    // DT_CALCRECT draws nothing: the width shrinks to the text but never grows past a positive
    // given width, and the height becomes the text's. A 200-wide rect with 150x20 text ends
    // 150x20; a zero-width rect takes the text's width.
    if (format & DT_CALCRECT) {
        rect.right = rect.left + std::min(size.cx, rect.Width() > 0 ? rect.Width() : size.cx);
        rect.bottom = rect.top + size.cy;
        g_object_unref(layout);
        return;
    }
    // With DT_VCENTER, a 30-high rect and 20-high text give y = top+5.
    int y = rect.top;
    if (format & DT_VCENTER)
        y = rect.top + (rect.Height() - size.cy) / 2;
    else if (format & DT_BOTTOM)
        y = rect.bottom - size.cy;
    int x = rect.left;
    if (pango_layout_get_width(layout) < 0) {
        // Without a width pango does not align: place the block ourselves.
        if (format & DT_CENTER)
            x = rect.left + (rect.Width() - size.cx) / 2;
        else if (format & DT_RIGHT)
            x = rect.right - size.cx;
    }
    cairo_save(m_cr);
    // Text is clipped to rect, so whatever overflows is cut off.
    cairo_rectangle(m_cr, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_clip(m_cr);
    SetSource(m_cr, m_textColor);
    cairo_move_to(m_cr, x, y);
    pango_cairo_show_layout(m_cr, layout);
    cairo_restore(m_cr);
    g_object_unref(layout);
}

// Measures with no width limit and format 0, so line breaks are kept and each line adds to the
// height.
CSize SRenderTarget::MeasureText(const std::wstring& text)
{
    PangoLayout* layout = MakeLayout(m_cr, text, m_font, m_underline, -1, 0);
    const CSize size = LayoutSize(layout);
    g_object_unref(layout);
    return size;
}

// The 1x1 scratch bitmap is created on the first call and reused after; each call makes a new
// target and so never changes another target's font.
CSize MeasureTextExtent(const std::wstring& text, const SFontDesc& font, int scale, int wrapWidth)
{
    static SBitmap* scratch = SBitmap::Create(1, 1);
    SRenderTarget rt(scratch);
    rt.SelectFont(font, scale);
    // A negative wrapWidth returns the unwrapped size.
    if (wrapWidth < 0)
        return rt.MeasureText(text);
    // The 10000 height is only a starting value: DT_CALCRECT replaces it with the wrapped text's
    // height, and the width ends at most wrapWidth.
    CRect r(0, 0, wrapWidth, 10000);
    rt.DrawText(text, r, DT_WORDBREAK | DT_CALCRECT);
    return r.Size();
}

} // namespace SOUI
