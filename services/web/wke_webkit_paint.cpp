// The web view's painting: the engine's last drawn pixels into the kit's
// render target, inside the rounded corners.

#include <cairo.h>

#include "web/wke_call.h"
#include "web/wke_engine.h"
#include "web/wke_webkit.h"

namespace SOUI {

namespace {

// The engine's pixels as a cairo surface (sharing them); null when there are none.
cairo_surface_t* EngineSurface(const wkeViewPixels* pixels)
{
    if (pixels == nullptr || pixels->data == nullptr || pixels->width <= 0 || pixels->height <= 0)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(pixels->data), CAIRO_FORMAT_ARGB32, pixels->width, pixels->height, pixels->stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

} // namespace

void SWkeWebkit::OnPaint(SRenderTarget& rt)
{
    if (m_view == nullptr)
        return;
    const CRect rc = m_rcWindow;
    rt.PushClipRoundRect(rc, CPoint(m_corner, m_corner));
    const CRect area = rt.GetClipBox() & rc;
    const auto* pixels = static_cast<const wkeViewPixels*>(CallWke(Wke().wkeGetViewDC, m_view));
    cairo_surface_t* page = area.IsRectEmpty() ? nullptr : EngineSurface(pixels);
    if (page != nullptr) {
        cairo_t* cr = rt.Cairo();
        cairo_save(cr);
        cairo_rectangle(cr, area.left, area.top, area.Width(), area.Height());
        cairo_clip(cr);
        const float f = EngineScale();
        if (m_alpha == 255 && static_cast<int>(100 * f) != 100) {
            // The page drawn at another scale than the control's: resampled
            // to the control's size, smoothly.
            if (static_cast<int>(area.Width() * f) != 0 && static_cast<int>(area.Height() * f) != 0) {
                cairo_translate(cr, rc.left, rc.top);
                cairo_scale(cr, static_cast<double>(rc.Width()) / pixels->width,
                            static_cast<double>(rc.Height()) / pixels->height);
                cairo_set_source_surface(cr, page, 0, 0);
                cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
                // The edges keep the page's own pixels, not a blend with nothing.
                cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
                cairo_paint(cr);
            }
        } else {
            // The area's own pixels of the page, blended over what is below.
            cairo_translate(cr, area.left, area.top);
            cairo_scale(cr, 1.0 / f, 1.0 / f);
            cairo_set_source_surface(cr, page, -(area.left - rc.left) * f, -(area.top - rc.top) * f);
            cairo_paint_with_alpha(cr, m_alpha / 255.0);
        }
        cairo_restore(cr);
        cairo_surface_destroy(page);
    }
    rt.PopClip();
}

} // namespace SOUI
