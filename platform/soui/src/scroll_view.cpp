#include "soui/scroll_view.h"

#include <utility>

#include "soui/app.h"
#include "soui/controls/basic_controls.h"

namespace SOUI {

void RegisterKitWindowClasses(SObjectFactoryMgr& factory)
{
    factory.RegisterWindowClass<SScrollView>();
    RegisterStandardControls(factory);
}

CSize SScrollView::GetViewSize() const
{
    const CRect client = SWindow::GetChildrenLayoutRect();
    return CSize(m_viewWidth.isSpecial() ? client.Width() : std::max<LONG>(ScalePx(m_viewWidth), client.Width()),
                 m_viewHeight.isSpecial() ? client.Height() : std::max<LONG>(ScalePx(m_viewHeight), client.Height()));
}

void SScrollView::SetViewOrigin(CPoint origin)
{
    const CRect client = SWindow::GetChildrenLayoutRect();
    const CSize view = GetViewSize();
    origin.x = std::clamp<LONG>(origin.x, 0, std::max<LONG>(0, view.cx - client.Width()));
    origin.y = std::clamp<LONG>(origin.y, 0, std::max<LONG>(0, view.cy - client.Height()));
    if (origin == m_origin)
        return;
    m_origin = origin;
    UpdateChildrenPosition();
    Invalidate();
}

CRect SScrollView::GetChildrenLayoutRect() const
{
    const CRect client = GetVisibleRect();
    const CSize view = GetViewSize();
    return CRect(CPoint(client.left - m_origin.x, client.top - m_origin.y),
                 CSize(m_viewWidth.isSpecial() ? client.Width() : view.cx, view.cy));
}

CRect SScrollView::GetScrollBarRect() const
{
    const CRect client = SWindow::GetChildrenLayoutRect();
    if (ScalePx(m_sbWidth) <= 0 || GetViewSize().cy <= client.Height())
        return CRect();
    return CRect(client.right - ScalePx(m_sbWidth), client.top, client.right, client.bottom);
}

CRect SScrollView::GetVisibleRect() const
{
    CRect client = SWindow::GetChildrenLayoutRect();
    const CRect bar = GetScrollBarRect();
    if (!bar.IsRectEmpty())
        client.right = bar.left;
    return client;
}

CRect SScrollView::GetThumbRect() const
{
    const CRect bar = GetScrollBarRect();
    if (bar.IsRectEmpty())
        return CRect();
    const int view = GetViewSize().cy;
    const int length = std::max<int>(bar.Width(), bar.Height() * bar.Height() / view);
    const int range = view - bar.Height();
    const int top = bar.top + (range > 0 ? (bar.Height() - length) * m_origin.y / range : 0);
    return CRect(bar.left, top, bar.right, top + length);
}

bool SScrollView::OnScrollBarMouse(UINT msg, CPoint pt)
{
    if (msg == WM_MOUSEMOVE) {
        if (!m_thumbDrag)
            return false;
        const CRect bar = GetScrollBarRect();
        const int travel = bar.Height() - GetThumbRect().Height();
        const int range = GetViewSize().cy - bar.Height();
        if (travel > 0)
            SetViewOrigin(CPoint(m_origin.x, (pt.y - m_thumbDragOffset - bar.top) * range / travel));
        return true;
    }
    if (msg == WM_LBUTTONUP) {
        if (!std::exchange(m_thumbDrag, false))
            return false;
        ReleaseCapture();
        return true;
    }
    if (msg != WM_LBUTTONDOWN || !GetScrollBarRect().PtInRect(pt))
        return false;
    const CRect thumb = GetThumbRect();
    if (thumb.PtInRect(pt)) {
        SetCapture();
        m_thumbDrag = true;
        m_thumbDragOffset = pt.y - thumb.top;
    } else {
        // A press beside the thumb pages toward the press.
        const int page = GetScrollBarRect().Height();
        SetViewOrigin(CPoint(m_origin.x, m_origin.y + (pt.y < thumb.top ? -page : page)));
    }
    return true;
}

void SScrollView::OnLButtonDown(UINT flags, CPoint pt)
{
    if (!OnScrollBarMouse(WM_LBUTTONDOWN, pt))
        SWindow::OnLButtonDown(flags, pt);
}

void SScrollView::OnLButtonUp(UINT flags, CPoint pt)
{
    if (!OnScrollBarMouse(WM_LBUTTONUP, pt))
        SWindow::OnLButtonUp(flags, pt);
}

void SScrollView::OnPaint(SRenderTarget& rt)
{
    SWindow::OnPaint(rt);
    const CRect bar = GetScrollBarRect();
    if (bar.IsRectEmpty())
        return;
    rt.FillSolidRect(bar, RGBA(0xf0, 0xf0, 0xf0, 255));
    rt.FillRoundRect(GetThumbRect(), CPoint(bar.Width() / 2, bar.Width() / 2), RGBA(0xa0, 0xa0, 0xa0, 255));
}

HRESULT SScrollView::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    const std::wstring key = ToLower(name);
    if (key == L"viewsize") {
        auto parts = SplitText(ResolveValue(value), L',');
        SLayoutSize w, h;
        if (parts.size() != 2 || !SLayoutSize::Parse(parts[0], w) || !SLayoutSize::Parse(parts[1], h))
            return E_INVALIDARG;
        m_viewWidth = w;
        m_viewHeight = h;
        RequestRelayout();
        return S_OK;
    }
    if (key == L"wheelstep" || key == L"scrollspeed")
        return SetIntAttr(m_wheelStep, value, S_FALSE);
    if (key == L"sbwid") {
        SLayoutSize width;
        if (!SLayoutSize::Parse(ResolveValue(value), width) || width.value < 0)
            return E_INVALIDARG;
        m_sbWidth = width;
        RequestRelayout();
        return S_OK;
    }
    return SWindow::SetAttribute(name, value, loading);
}

bool SScrollView::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (msg == WM_MOUSEMOVE && OnScrollBarMouse(msg, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))) {
        result = 0;
        return true;
    }
    if (msg == WM_MOUSEWHEEL) {
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        SetViewOrigin(CPoint(m_origin.x, m_origin.y - notches * m_wheelStep * m_scale / 100));
        result = 0;
        return true;
    }
    return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
}

} // namespace SOUI
