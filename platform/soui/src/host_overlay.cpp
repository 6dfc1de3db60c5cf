// A window shown over its owner where no compositor blends translucent
// windows: the owner draws the window's frame into its own, so that a
// translucent layer (the dimming mask under a modal dialog, the "please
// wait" layer) still blends.

#include <cairo.h>

#include <algorithm>

#include "soui/app.h"
#include "soui/host_wnd.h"

namespace SOUI {

void SHostWnd::ShowOverOwner(int cmd)
{
    if (!IsWindow(m_hWnd))
        return;
    SHostWnd* owner = nullptr;
    if (m_params.owner != nullptr && !Backend().CanBlendWindows()) {
        for (SHostWnd* host : SApplication::getSingleton().GetHosts())
            if (host != this && host->m_hWnd == m_params.owner)
                owner = host;
    }
    if (owner == nullptr) {
        ShowWindow(cmd);
        return;
    }
    if (m_paintedBy == nullptr) {
        m_paintedBy = owner;
        owner->m_overlays.push_back(this);
    }
    // Painting this frame tells the owner to paint it in.
    OnInvalidateRect(GetClientRect());
}

void SHostWnd::PaintOverlays(SRenderTarget& rt)
{
    const CPoint origin = GetWindowRect().TopLeft();
    for (SHostWnd* overlay : m_overlays) {
        if (!overlay->m_surface)
            continue;
        CRect place = overlay->GetWindowRect();
        place.OffsetRect(-origin.x, -origin.y);
        const CSize size = overlay->m_surface->Size();
        place.right = place.left + size.cx;
        place.bottom = place.top + size.cy;
        // Only over what the owner has drawn: its see-through edges (a
        // shadow's margin, round corners) stay as they are, so the owner
        // keeps its shape on a desktop that cuts windows to their frames.
        cairo_t* cr = rt.Cairo();
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        rt.DrawBitmap(place, overlay->m_surface, CRect(CPoint(0, 0), size), BitmapMode::Unscaled);
        cairo_restore(cr);
    }
}

bool SHostWnd::CoveredByOverlay(CPoint client) const
{
    const CPoint origin = GetWindowRect().TopLeft();
    for (const SHostWnd* overlay : m_overlays) {
        CRect place = overlay->GetWindowRect();
        place.OffsetRect(-origin.x, -origin.y);
        if (place.PtInRect(client))
            return true;
    }
    return false;
}

void SHostWnd::InvalidatePaintedArea()
{
    if (m_paintedBy != nullptr)
        m_paintedBy->OnInvalidateRect(m_paintedBy->GetClientRect());
}

void SHostWnd::InvalidatePaintedArea(const CRect& dirty)
{
    if (m_paintedBy == nullptr)
        return;
    // An animation in the overlay repaints only its own place in the owner.
    CRect place = dirty;
    const CPoint origin = GetWindowRect().TopLeft() - m_paintedBy->GetWindowRect().TopLeft();
    place.OffsetRect(origin.x, origin.y);
    m_paintedBy->OnInvalidateRect(place);
}

void SHostWnd::StopBeingPainted()
{
    if (m_paintedBy == nullptr)
        return;
    SHostWnd* owner = std::exchange(m_paintedBy, nullptr);
    std::erase(owner->m_overlays, this);
    owner->OnInvalidateRect(owner->GetClientRect());
}

void SHostWnd::DropOverlays()
{
    for (SHostWnd* overlay : std::exchange(m_overlays, {}))
        overlay->m_paintedBy = nullptr;
}

} // namespace SOUI
