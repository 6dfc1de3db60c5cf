/*
 * A panel whose children lay out in a virtual view that can be larger than its client area,
 * scrolled by shifting the children's layout rect by the scroll positions. The view size comes
 * from the viewSize attribute or SetViewSize and can be measured from the children when it wraps
 * content. UpdateScrollBar settles which bars show and sets the scroll ranges; every path that
 * moves the origin then calls OnViewOriginChanged to relayout the children and repaint.
 */
#include "soui/scroll_view.h"

#include <algorithm>

#include "soui/app.h"
#include "soui/controls/basic_controls.h"

namespace SOUI {

void RegisterKitWindowClasses(SObjectFactoryMgr& factory)
{
    factory.RegisterWindowClass<SScrollView>();
    RegisterStandardControls(factory);
}

// The view is never smaller than the available area: a fixed size takes the larger of the two,
// e.g. 300 available and 500px give 500, while special sizes start at the available size.
CSize SScrollView::ResolveViewSize(int w, int h)
{
    w = std::max(0, w);
    h = std::max(0, h);
    const bool wrapW = m_viewWidth.isWrapContent(), wrapH = m_viewHeight.isWrapContent();
    CSize view(m_viewWidth.isSpecial() ? w : std::max(w, ScalePx(m_viewWidth)),
               m_viewHeight.isSpecial() ? h : std::max(h, ScalePx(m_viewHeight)));
    // Wrapped dimensions are measured from the children, width limited to the available width and
    // height unlimited (-1); with no children they stay at the available size.
    if ((wrapW || wrapH) && !m_children.empty()) {
        const CSize content = m_layout->MeasureChildren(this, wrapW ? w : view.cx, wrapH ? -1 : view.cy);
        if (wrapW)
            view.cx = std::max<LONG>(w, content.cx);
        if (wrapH)
            view.cy = std::max<LONG>(h, content.cy);
    }
    return view;
}

void SScrollView::UpdateScrollBar()
{
    CRect area = SWindow::GetClientRect(); // bars not subtracted
    area.DeflateRect(GetPadding());
    // bar is the room one scrollbar takes from the other direction.
    const int w = area.Width(), h = area.Height(), bar = GetSbWidth();
    const bool allowV = (m_barEnable & SSB_VERT) != 0, allowH = (m_barEnable & SSB_HORZ) != 0;

    // A bar in one direction takes room from the other, which may then need its bar too.
    bool hasV = false, hasH = false;
    // Bars only ever turn on here, so the loop settles within its passes. Client 200x200, bar 10,
    // view 195x205: pass 0 adds the vertical bar, pass 1 finds 195 > 190 and adds the horizontal
    // one, pass 2 changes nothing and stops.
    CSize view = ResolveViewSize(w, h);
    for (int pass = 0; pass < 3; ++pass) {
        const bool needV = allowV && view.cy > h - (hasH ? bar : 0);
        const bool needH = allowH && view.cx > w - (hasV ? bar : 0);
        if (needV == hasV && needH == hasH)
            break;
        hasV = hasV || needV;
        hasH = hasH || needH;
        view = ResolveViewSize(w - (hasV ? bar : 0), h - (hasH ? bar : 0));
    }
    m_viewPx = view;
    m_barVisible = (hasV ? SSB_VERT : 0) | (hasH ? SSB_HORZ : 0);
    m_siVer.nMin = m_siHoz.nMin = 0;
    // nMax is the last position (size-1) and nPage the visible extent, both excluding room taken
    // by the other bar.
    m_siVer.nMax = std::max<LONG>(0, view.cy - 1);
    m_siHoz.nMax = std::max<LONG>(0, view.cx - 1);
    m_siVer.nPage = static_cast<UINT>(std::max(0, h - (hasH ? bar : 0)));
    m_siHoz.nPage = static_cast<UINT>(std::max(0, w - (hasV ? bar : 0)));
    // Positions are clamped into the new range, so a view that shrank pulls the origin back.
    m_siVer.nPos = std::clamp(m_siVer.nPos, 0, GetScrollMaxPos(true));
    m_siHoz.nPos = std::clamp(m_siHoz.nPos, 0, GetScrollMaxPos(false));
}

void SScrollView::UpdateChildrenPosition()
{
    // Bars and view size go first so the children are laid out against the new view and offset.
    UpdateScrollBar();
    SPanel::UpdateChildrenPosition();
}

void SScrollView::UpdateViewSize()
{
    // A resize can clamp the origin; the old one is kept to detect that and notify.
    const CPoint old = GetViewOrigin();
    UpdateChildrenPosition();
    Invalidate();
    if (GetViewOrigin() != old)
        OnViewOriginChanged(old, GetViewOrigin());
}

void SScrollView::SetViewSize(CSize size)
{
    // Negative sizes become 0; the size is fixed pixels, so wrap content no longer applies.
    m_viewWidth = SLayoutSize{static_cast<float>(std::max<LONG>(0, size.cx)), SLayoutSize::px};
    m_viewHeight = SLayoutSize{static_cast<float>(std::max<LONG>(0, size.cy)), SLayoutSize::px};
    UpdateViewSize();
}

void SScrollView::SetViewOrigin(CPoint origin)
{
    const CPoint old = GetViewOrigin();
    SetScrollPos(false, origin.x, true);
    SetScrollPos(true, origin.y, true);
    if (GetViewOrigin() != old)
        OnViewOriginChanged(old, GetViewOrigin());
}

// Only repositions the children at the new offset; bars and view size are left as they are.
void SScrollView::OnViewOriginChanged(CPoint, CPoint)
{
    SPanel::UpdateChildrenPosition();
    Invalidate();
}

bool SScrollView::OnScroll(bool vertical, UINT code, int pos)
{
    const CPoint old = GetViewOrigin();
    const bool changed = SPanel::OnScroll(vertical, code, pos);
    if (changed)
        OnViewOriginChanged(old, GetViewOrigin());
    return changed;
}

CRect SScrollView::GetChildrenLayoutRect() const
{
    const CRect client = SPanel::GetChildrenLayoutRect();
    // Children get the whole view, shifted up and left by the scroll positions: at position (0,50)
    // they start 50 px above the client top.
    return CRect(CPoint(client.left - m_siHoz.nPos, client.top - m_siVer.nPos), m_viewPx);
}

HRESULT SScrollView::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    static const AttrTable<SScrollView> table = {
        {L"viewSize",
         [](SScrollView& s, const std::wstring& v, bool loading) {
             // The value is "width,height"; an invalid value returns E_INVALIDARG and leaves both
             // sizes unchanged.
             auto parts = SplitText(ResolveValue(v), L',');
             SLayoutSize w, h;
             if (parts.size() != 2 || !SLayoutSize::Parse(parts[0], w) || !SLayoutSize::Parse(parts[1], h))
                 return E_INVALIDARG;
             s.m_viewWidth = w;
             s.m_viewHeight = h;
             // While loading, or before the window has a rect, the relayout is deferred; otherwise
             // the view is rebuilt at once.
             if (loading || s.m_rcWindow.IsRectEmpty())
                 s.RequestRelayout();
             else
                 s.UpdateViewSize();
             return S_OK;
         }},
    };
    // Names not in the table go on to SPanel.
    if (auto hr = table.Apply(*this, name, value, loading))
        return *hr;
    return SPanel::SetAttribute(name, value, loading);
}

} // namespace SOUI
