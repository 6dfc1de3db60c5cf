// A window shown over its owner where no compositor blends translucent
// windows: the owner draws the window's frame into its own, so that a
// translucent layer (the dimming mask under a modal dialog) still blends.

#include <algorithm>

#include "soui/app.h"
#include "soui/host_wnd.h"

namespace SOUI {

void SHostWnd::ShowOverOwner()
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
        ShowWindow(SW_SHOWNOACTIVATE);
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
        rt.DrawBitmap(place, overlay->m_surface, CRect(CPoint(0, 0), size), BitmapMode::Unscaled);
    }
}

void SHostWnd::InvalidatePaintedArea()
{
    if (m_paintedBy != nullptr)
        m_paintedBy->OnInvalidateRect(m_paintedBy->GetClientRect());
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
