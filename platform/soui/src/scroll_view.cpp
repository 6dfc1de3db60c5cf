#include "soui/scroll_view.h"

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
    const CRect client = SWindow::GetChildrenLayoutRect();
    return CRect(CPoint(client.left - m_origin.x, client.top - m_origin.y), GetViewSize());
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
    if (key == L"wheelstep")
        return SetIntAttr(m_wheelStep, value, S_FALSE);
    return SWindow::SetAttribute(name, value, loading);
}

bool SScrollView::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (msg == WM_MOUSEWHEEL) {
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        SetViewOrigin(CPoint(m_origin.x, m_origin.y - notches * m_wheelStep * m_scale / 100));
        result = 0;
        return true;
    }
    return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
}

} // namespace SOUI
