// How a control and its subtree paint.
#include <algorithm>

#include "soui/swnd.h"

namespace SOUI {

void SWindow::RedrawRegion(SRenderTarget& rt, const CRect& dirty)
{
    if (!m_visible || m_rcWindow.IsRectEmpty())
        return;
    CRect area;
    if (!area.IntersectRect(m_rcWindow, dirty))
        return;
    if (m_round > 0) {
        const int r = m_round * m_scale / 100;
        rt.PushClipRoundRect(m_rcWindow, CPoint(r, r));
    } else {
        rt.PushClipRect(area);
    }
    OnEraseBkgnd(rt);
    OnPaint(rt);
    rt.PushClipRect(GetClientRect());
    for (SWindow* child : m_children)
        child->RedrawRegion(rt, area);
    rt.PopClip();
    OnNcPaint(rt);
    if (m_focusable && m_container != nullptr && m_container->IsFocusCueShown() && IsFocused())
        OnDrawFocusRing(rt);
    rt.PopClip();
}

void SWindow::OnDrawFocusRing(SRenderTarget& rt)
{
    // The accent of everything that acts, 2 px wide with the 6 px corners of
    // buttons and inputs, and a white line inside it, so that it also shows
    // on a button filled with the accent.
    constexpr COLORREF kRing = RGBA(0x2F, 0x6F, 0xED, 255);
    constexpr COLORREF kInner = RGBA(0xFF, 0xFF, 0xFF, 255);
    const int width = std::max(1, 2 * m_scale / 100);
    const int inner = std::max(1, m_scale / 100);
    const int radius = 6 * m_scale / 100;
    rt.FrameRoundRect(m_rcWindow, CPoint(radius, radius), width, kRing);
    CRect inside = m_rcWindow;
    inside.DeflateRect(width, width, width, width);
    rt.FrameRoundRect(inside, CPoint(std::max(0, radius - width), std::max(0, radius - width)), inner, kInner);
}

void SWindow::OnEraseBkgnd(SRenderTarget& rt)
{
    if (m_colorBkgnd != CR_INVALID)
        rt.FillSolidRect(m_rcWindow, m_colorBkgnd);
    if (m_skin)
        m_skin->Draw(rt, m_rcWindow, SkinStateFromWndState(m_state), m_alpha);
    if (m_colorBorder != CR_INVALID)
        rt.DrawRectangle(m_rcWindow, m_colorBorder);
}

void SWindow::OnPaint(SRenderTarget& rt)
{
    if (m_textShown.empty())
        return;
    rt.SelectFont(m_font, m_scale);
    const COLORREF old = rt.SetTextColor(GetTextColor(m_state));
    CRect text = GetClientRect();
    text.DeflateRect(GetPadding());
    OnDrawText(rt, m_textShown, text, m_textAlign);
    rt.SetTextColor(old);
}

void SWindow::OnDrawText(SRenderTarget& rt, const std::wstring& text, CRect rect, UINT format)
{
    rt.DrawText(text, rect, format);
}

} // namespace SOUI
