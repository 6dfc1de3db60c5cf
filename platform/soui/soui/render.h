#pragma once
// Drawing into a cairo image surface: clips, fills, 1-pixel lines, bitmaps and
// text laid out with pango.

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "soui/ref.h"
#include "soui/types.h"
#include "soui/values.h"

typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _GdkPixbuf GdkPixbuf;

namespace SOUI {

// A premultiplied ARGB image.
class SBitmap : public TObjRefImpl<IObjRef> {
public:
    // Decodes PNG, JPEG, GIF, ICO, ... from memory; null when the data is not an image.
    static SBitmap* LoadFromMemory(const std::string& data);
    // As above, and null for a picture of more than `maxPixels`, refused as
    // soon as its size is known, before its pixels are decoded.
    static SBitmap* LoadFromMemory(const std::string& data, long long maxPixels);
    // As LoadFromMemory, but a PNG of eight-bit RGBA is read by cairo
    // straight into the bitmap, with the same pixels, at about a third of
    // the work: for the program's own pictures.
    static SBitmap* LoadPictureResource(const std::string& data);
    // Width times height a PNG's header gives; 0 for bytes that are no PNG.
    static std::uint64_t PngPixels(const std::string& data);
    // From straight (not premultiplied) RGBA rows without padding.
    static SBitmap* FromRgba(int width, int height, const std::uint8_t* rgba);
    // A copy of a decoded picture (with or without alpha).
    static SBitmap* FromPixbuf(GdkPixbuf* pixbuf);
    static SBitmap* Create(int width, int height);
    // An icon at `size` x `size` pixels: from an ICO file the frame nearest in
    // size (the smallest not below it, else the largest), scaled when it differs;
    // other image data is decoded and scaled.
    static SBitmap* LoadIcon(const std::string& data, int size);
    // A copy scaled to the given size (smooth filtering).
    SBitmap* Scaled(int width, int height) const;

    int Width() const;
    int Height() const;
    CSize Size() const { return {Width(), Height()}; }
    cairo_surface_t* Surface() const { return m_surface; }
    // The colour of one pixel, un-premultiplied, as RGBA (red in the low byte).
    COLORREF GetPixel(int x, int y) const;
    bool WritePng(const std::string& path) const;

private:
    explicit SBitmap(cairo_surface_t* surface) : m_surface(surface) {}
    ~SBitmap() override;
    cairo_surface_t* m_surface;
};

// A font as styles describe it; size in pixels at scale 100.
struct SFontDesc {
    std::wstring face = L"default";
    int size = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    // "face:微软雅黑,size:14,bold:1,italic:0,underline:1"; unknown keys fail.
    static bool Parse(const std::wstring& text, SFontDesc& out);
    bool operator==(const SFontDesc&) const = default;
};

// How a bitmap fills its destination.
enum class BitmapMode { Stretch, Tile, Unscaled };

class SRenderTarget {
public:
    // Draws into `bitmap`, which must outlive the target.
    explicit SRenderTarget(SBitmap* bitmap);
    ~SRenderTarget();
    SRenderTarget(const SRenderTarget&) = delete;
    SRenderTarget& operator=(const SRenderTarget&) = delete;

    void PushClipRect(const CRect& rect);
    void PushClipRoundRect(const CRect& rect, CPoint radius);
    void PushClipEllipse(const CRect& rect);
    void PopClip();
    CRect GetClipBox() const;

    void FillSolidRect(const CRect& rect, COLORREF color);
    void FillRoundRect(const CRect& rect, CPoint radius, COLORREF color);
    // Fills the rectangle with the colour as it is, alpha included (no blending).
    void ClearRect(const CRect& rect, COLORREF color);
    // A 1-pixel line covering the pixels from `from` up to, not including, `to`.
    void DrawLine(CPoint from, CPoint to, COLORREF color);
    // A 1-pixel frame just inside the rectangle.
    void DrawRectangle(const CRect& rect, COLORREF color);
    // A rounded frame `width` pixels wide just inside the rectangle.
    void FrameRoundRect(const CRect& rect, CPoint radius, int width, COLORREF color);
    // `filter` is the smoothing of a scaled bitmap: 0 the default, 1 low, 2 medium, 3 high.
    void DrawBitmap(const CRect& dest, SBitmap* bitmap, const CRect& src, BitmapMode mode = BitmapMode::Stretch,
                    BYTE alpha = 255, int filter = 0);

    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_textColor; }
    // The font for text calls, with its size multiplied by scale / 100.
    void SelectFont(const SFontDesc& font, int scale = 100);
    // Draws with DT_* flags; with DT_CALCRECT only measures, setting rect's size.
    void DrawText(const std::wstring& text, CRect& rect, UINT format);
    // Size of the text laid out without a width limit (lines split at line breaks).
    CSize MeasureText(const std::wstring& text);

    cairo_t* Cairo() const { return m_cr; }

private:
    cairo_t* m_cr;
    int m_clipDepth = 0;
    COLORREF m_textColor = RGBA(0, 0, 0, 255);
    PangoFontDescription* m_font = nullptr;
    bool m_underline = false;
};

// Measures text outside of painting.
CSize MeasureTextExtent(const std::wstring& text, const SFontDesc& font, int scale, int wrapWidth = -1);

} // namespace SOUI
