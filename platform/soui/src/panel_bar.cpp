// SPanel: where the scroll bars are, how they paint and how the mouse drives them.
#include "soui/panel.h"

#include <algorithm>

#include "soui/kit_messages.h"

namespace SOUI {

namespace {

// Held arrows and rails repeat: a pause, then quickly.
constexpr UINT_PTR kRepeatTimer = 0x5342;
// After its first tick the timer is restarted at the shorter interval.
constexpr UINT kRepeatDelayMs = 400;
constexpr UINT kRepeatIntervalMs = 50;

// Colors used when no scrollbar skin is set.
const COLORREF kRailColor = RGBA(0xf0, 0xf0, 0xf0, 255);
const COLORREF kArrowColor = RGBA(0xdc, 0xdc, 0xdc, 255);
const COLORREF kGlyphColor = RGBA(0x60, 0x60, 0x60, 255);
// Thumb colours by state: normal, hover, pressed, disabled.
const COLORREF kThumbColors[4] = {RGBA(0xa0, 0xa0, 0xa0, 255), RGBA(0x80, 0x80, 0x80, 255), RGBA(0x60, 0x60, 0x60, 255),
                                  RGBA(0xc8, 0xc8, 0xc8, 255)};

// The shortest thumb at 100 % on a rail long enough for it, in pixels.
constexpr int kMinThumbLength = 24;

// A rectangle across the bar from `from` to `to` along its axis.
CRect Span(const CRect& bar, bool vertical, int from, int to)
{
    return vertical ? CRect(bar.left, from, bar.right, to) : CRect(from, bar.top, to, bar.bottom);
}

} // namespace

CRect SPanel::GetClientRect() const
{
    // Each shown bar takes its width off the right or bottom edge, never below zero width or
    // height.
    CRect r = SWindow::GetClientRect();
    const int w = GetSbWidth();
    if (HasScrollBar(true))
        r.right = std::max(r.left, r.right - w);
    if (HasScrollBar(false))
        r.bottom = std::max(r.top, r.bottom - w);
    return r;
}

CRect SPanel::GetScrollBarRect(bool vertical) const
{
    const int w = GetSbWidth();
    if (!HasScrollBar(vertical) || w <= 0)
        return CRect();
    // Bars are placed within SWindow's client rect, before the bars are taken off it. When both
    // show, each stops short of the corner square, and the sbTop/sbBottom or sbLeft/sbRight insets
    // trim its ends. Example: width 17 in a client rect 200 tall, with a horizontal bar and sbTop
    // 0, puts the vertical bar on y 0..183.
    const CRect nc = SWindow::GetClientRect();
    CRect bar;
    if (vertical)
        bar = CRect(nc.right - w, nc.top + ScalePx(m_sbTop), nc.right,
                    nc.bottom - (HasScrollBar(false) ? w : 0) - ScalePx(m_sbBottom));
    else
        bar = CRect(nc.left + ScalePx(m_sbLeft), nc.bottom - w,
                    nc.right - (HasScrollBar(true) ? w : 0) - ScalePx(m_sbRight), nc.bottom);
    bar.left = std::max(bar.left, nc.left);
    bar.top = std::max(bar.top, nc.top);
    // Insets that leave no length give an empty rect, which every caller treats as no bar.
    if (bar.right <= bar.left || bar.bottom <= bar.top)
        return CRect();
    return bar;
}

SPanel::BarGeometry SPanel::Geometry(bool vertical) const
{
    BarGeometry g;
    g.bar = GetScrollBarRect(vertical);
    if (g.bar.IsRectEmpty())
        return g;
    const int thick = vertical ? g.bar.Width() : g.bar.Height();
    g.start = vertical ? g.bar.top : g.bar.left;
    g.length = vertical ? g.bar.Height() : g.bar.Width();
    // Arrows are capped at half the bar's length so the two never overlap; the rail is what lies
    // between them.
    g.arrow = std::clamp(ScalePx(m_sbArrowSize), 0, g.length / 2);
    g.railStart = g.start + g.arrow;
    g.railLength = g.length - 2 * g.arrow;

    const SCROLLINFO& si = Info(vertical);
    const long long span = static_cast<long long>(si.nMax) - si.nMin + 1;
    long long thumb = g.railLength;
    // The thumb is the rail times page over span: rail 300, page 100 and span 1000 give 30. With
    // no page, or a page covering the whole range, it fills the rail.
    if (si.nPage > 0 && span > static_cast<long long>(si.nPage))
        thumb = g.railLength * static_cast<long long>(si.nPage) / span;
    // However long the view, the thumb stays long enough to see and grab;
    // on a short rail it keeps to a fifth of it, so it still travels.
    const int grabbable = std::min(kMinThumbLength * m_scale / 100, g.railLength / 5);
    // Example at scale 100 with thickness 17: a rail of 300 gives min(24, 60) = 24 and a shortest
    // of 24; a rail of 50 gives min(24, 10) = 10, so the thickness, 17, becomes the shortest.
    const int shortest = std::min(std::max(thick, grabbable), g.railLength);
    g.thumbLength = static_cast<int>(std::max<long long>(thumb, shortest));
    const long long travel = g.railLength - g.thumbLength;
    const long long range = static_cast<long long>(GetScrollMaxPos(vertical)) - si.nMin;
    // The thumb's offset is its position's share of the movable range: travel 270, range 900 and
    // position 450 from 0 put it 135 past railStart.
    g.thumbStart = g.railStart + static_cast<int>(range > 0 ? travel * (si.nPos - si.nMin) / range : 0);
    return g;
}

CRect SPanel::GetSbPartRect(bool vertical, UINT part) const
{
    const BarGeometry g = Geometry(vertical);
    if (g.bar.IsRectEmpty())
        return CRect();
    switch (part) {
    case SB_LINEUP:
        // Arrow rects are empty when the arrow size is zero, so hit tests skip them.
        return g.arrow > 0 ? Span(g.bar, vertical, g.start, g.start + g.arrow) : CRect();
    case SB_LINEDOWN:
        return g.arrow > 0 ? Span(g.bar, vertical, g.start + g.length - g.arrow, g.start + g.length) : CRect();
    case SB_PAGEUP:
        // The page parts are the rail on each side of the thumb, and they are empty when the thumb
        // touches that end.
        return Span(g.bar, vertical, g.railStart, g.thumbStart);
    case SB_PAGEDOWN:
        return Span(g.bar, vertical, g.thumbStart + g.thumbLength, g.railStart + g.railLength);
    case SB_THUMBTRACK:
        return Span(g.bar, vertical, g.thumbStart, g.thumbStart + g.thumbLength);
    default:
        return CRect();
    }
}

SPanel::BarHit SPanel::HitTestBar(CPoint pt) const
{
    static const UINT kParts[] = {SB_LINEUP, SB_LINEDOWN, SB_THUMBTRACK, SB_PAGEUP, SB_PAGEDOWN};
    // The vertical bar is tested first. A point on a bar but on no part gives part -1; a point on
    // neither bar gives a default BarHit.
    for (bool vertical : {true, false}) {
        if (!GetScrollBarRect(vertical).PtInRect(pt))
            continue;
        for (UINT part : kParts) {
            const CRect r = GetSbPartRect(vertical, part);
            if (!r.IsRectEmpty() && r.PtInRect(pt))
                return BarHit{vertical, static_cast<int>(part)};
        }
        return BarHit{vertical, -1};
    }
    return BarHit{};
}

void SPanel::InvalidateBar(bool vertical)
{
    const CRect bar = GetScrollBarRect(vertical);
    if (!bar.IsRectEmpty())
        InvalidateRect(bar);
}

void SPanel::RepeatPress()
{
    const bool vertical = m_pressed.vertical;
    const UINT part = static_cast<UINT>(m_pressed.part);
    // Only while the mouse stays on the part: paging stops once the thumb reaches it.
    if (!GetSbPartRect(vertical, part).PtInRect(m_lastMouse))
        return;
    // Parts and actions share their codes (SB_LINEUP .. SB_PAGEDOWN).
    OnScroll(vertical, part, 0);
}

bool SPanel::OnScrollBarMouse(UINT msg, WPARAM wParam, CPoint pt)
{
    // The first tick switches the timer to the fast interval; a tick with no press, or during a
    // thumb drag, stops the timer.
    if (msg == UM_TIMER2) {
        if (wParam != kRepeatTimer)
            return false;
        if (m_pressed.part < 0 || m_pressed.part == static_cast<int>(SB_THUMBTRACK)) {
            KillTimer(kRepeatTimer);
            return true;
        }
        if (!m_repeatFast) {
            m_repeatFast = true;
            SetTimer(kRepeatTimer, kRepeatIntervalMs);
        }
        RepeatPress();
        return true;
    }
    // Button-up is not recorded, so RepeatPress compares against the last press or move position.
    if (msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK)
        m_lastMouse = pt;

    // While a part is pressed the panel holds capture and claims every mouse message that reaches
    // it.
    if (m_pressed.part >= 0) {
        const bool vertical = m_pressed.vertical;
        const bool thumb = m_pressed.part == static_cast<int>(SB_THUMBTRACK);
        // A move without the button means the release went elsewhere: end the press.
        if (msg == WM_MOUSEMOVE && (wParam & MK_LBUTTON) == 0)
            msg = WM_LBUTTONUP;
        if (msg == WM_MOUSEMOVE && thumb) {
            const BarGeometry g = Geometry(vertical);
            const long long travel = g.railLength - g.thumbLength;
            const long long range = static_cast<long long>(GetScrollMaxPos(vertical)) - Info(vertical).nMin;
            const long long moved = vertical ? pt.y - m_dragStart.y : pt.x - m_dragStart.x;
            // With no travel the thumb fills the rail and there is nothing to drag.
            if (travel > 0) {
                // Positions are measured from the ones saved at press time, so the thumb does not
                // drift: with travel 270 and range 900, a 27-pixel move adds 90.
                const long long target = m_dragStartPos + moved * range / travel;
                OnScroll(
                    vertical, SB_THUMBTRACK,
                    static_cast<int>(std::clamp<long long>(target, Info(vertical).nMin, GetScrollMaxPos(vertical))));
            }
        } else if (msg == WM_LBUTTONUP) {
            // The thumb settles on its last tracked position; arrow and rail presses stop their
            // repeat timer instead.
            if (thumb)
                OnScroll(vertical, SB_THUMBPOSITION, Info(vertical).nTrackPos);
            else
                KillTimer(kRepeatTimer);
            OnScroll(vertical, SB_ENDSCROLL, 0);
            m_pressed = BarHit{};
            ReleaseCapture();
            // Hover is taken again because the button may have been released off the pressed part.
            m_hover = HitTestBar(pt);
            InvalidateBar(vertical);
        }
        return true;
    }

    const BarHit hit = HitTestBar(pt);
    // onBar also covers any part of a bar that no part rect covers.
    const bool onBar = GetScrollBarRect(true).PtInRect(pt) || GetScrollBarRect(false).PtInRect(pt);
    if (msg == WM_MOUSEMOVE) {
        if (!(hit == m_hover)) {
            InvalidateBar(m_hover.vertical);
            m_hover = hit;
            InvalidateBar(m_hover.vertical);
        }
        // Moves over a bar are claimed, and the others go on to SWindow.
        return onBar;
    }
    if ((msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) && onBar) {
        // A press on a bar but on no part is swallowed without starting a press.
        if (hit.part < 0)
            return true;
        if (m_focusable)
            SetFocus();
        SetCapture();
        m_pressed = hit;
        SCROLLINFO& si = Info(hit.vertical);
        if (hit.part == static_cast<int>(SB_THUMBTRACK)) {
            m_dragStart = pt;
            // The start point and its position anchor the drag arithmetic in the WM_MOUSEMOVE
            // branch.
            m_dragStartPos = si.nPos;
            si.nTrackPos = si.nPos;
        } else {
            // Arrow and rail presses act at once and then repeat from the timer after the delay.
            RepeatPress();
            m_repeatFast = false;
            SetTimer(kRepeatTimer, kRepeatDelayMs);
        }
        InvalidateBar(hit.vertical);
        return true;
    }
    return false;
}

void SPanel::OnMouseLeave()
{
    // Hover is cleared only when no part is pressed.
    if (m_hover.part >= 0 && m_pressed.part < 0) {
        InvalidateBar(m_hover.vertical);
        m_hover = BarHit{};
    }
    SWindow::OnMouseLeave();
}

void SPanel::DrawBar(SRenderTarget& rt, bool vertical)
{
    const BarGeometry g = Geometry(vertical);
    if (g.bar.IsRectEmpty())
        return;
    const auto* skin = m_sbSkin && m_sbSkin->IsClass(SSkinScrollbar::GetClassName())
                           ? static_cast<const SSkinScrollbar*>(m_sbSkin.get())
                           : nullptr;
    const auto stateOf = [&](UINT part) {
        // The state indexes kThumbColors and the skin parts: 0 normal, 1 hover, 2 pressed, 3
        // disabled.
        if (IsDisabled(true))
            return 3;
        const BarHit me{vertical, static_cast<int>(part)};
        return m_pressed == me ? 2 : m_hover == me ? 1 : 0;
    };
    const CRect rail = Span(g.bar, vertical, g.railStart, g.railStart + g.railLength);
    // A skin draws only the rail span; without one, the whole bar takes the rail color and the
    // arrows and thumb are drawn over it.
    if (skin != nullptr)
        skin->DrawPart(rt, rail, SB_PART_RAIL, IsDisabled(true) ? 3 : 0);
    else
        rt.FillSolidRect(g.bar, kRailColor);

    for (UINT part : {SB_LINEUP, SB_LINEDOWN}) {
        const CRect r = GetSbPartRect(vertical, part);
        if (r.IsRectEmpty())
            continue;
        const int state = stateOf(part);
        if (skin != nullptr) {
            skin->DrawPart(rt, r, part == SB_LINEUP ? SB_PART_LINEUP : SB_PART_LINEDOWN, state);
            continue;
        }
        // An arrow in its normal state uses kArrowColor, while hover and pressed take the thumb
        // colors.
        rt.FillSolidRect(r, state == 0 ? kArrowColor : kThumbColors[state]);
        // A small chevron pointing away from the rail.
        const CPoint c = r.CenterPoint();
        // Example: a 17 by 17 arrow gives d = 4, a chevron 8 across and 4 deep.
        const int d = std::max(1, std::min(r.Width(), r.Height()) / 4);
        const int dir = part == SB_LINEUP ? -1 : 1;
        if (vertical) {
            rt.DrawLine(CPoint(c.x - d, c.y - dir * d / 2), CPoint(c.x, c.y + dir * d / 2), kGlyphColor);
            rt.DrawLine(CPoint(c.x, c.y + dir * d / 2), CPoint(c.x + d, c.y - dir * d / 2), kGlyphColor);
        } else {
            rt.DrawLine(CPoint(c.x - dir * d / 2, c.y - d), CPoint(c.x + dir * d / 2, c.y), kGlyphColor);
            rt.DrawLine(CPoint(c.x + dir * d / 2, c.y), CPoint(c.x - dir * d / 2, c.y + d), kGlyphColor);
        }
    }

    const CRect thumb = GetSbPartRect(vertical, SB_THUMBTRACK);
    const int state = stateOf(SB_THUMBTRACK);
    if (skin != nullptr) {
        skin->DrawPart(rt, thumb, SB_PART_THUMB, state);
    } else {
        // A radius of half the thickness gives the thumb fully rounded ends.
        const int radius = (vertical ? thumb.Width() : thumb.Height()) / 2;
        rt.FillRoundRect(thumb, CPoint(radius, radius), kThumbColors[state]);
    }
}

void SPanel::OnNcPaint(SRenderTarget& rt)
{
    DrawBar(rt, true);
    DrawBar(rt, false);
    // The corner square where two shown bars meet is filled with the rail color.
    const CRect v = GetScrollBarRect(true), h = GetScrollBarRect(false);
    if (!v.IsRectEmpty() && !h.IsRectEmpty())
        rt.FillSolidRect(CRect(v.left, h.top, v.right, h.bottom), kRailColor);
}

} // namespace SOUI
