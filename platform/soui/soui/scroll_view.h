#pragma once
// SScrollView: a container whose children are laid out in a view that may be
// larger than its client area ("viewSize", -1 for a side that follows the
// client), shown from a scroll origin that the wheel ("wheelStep" or
// "scrollSpeed" pixels a notch), the vertical scroll bar ("sbWid" wide;
// drag the thumb, press beside it to page) or code moves.

#include "soui/swnd.h"

namespace SOUI {

class SScrollView : public SWindow {
    SOUI_CLASS_NAME(SWindow, L"scrollview")
public:
    using BaseClass = SWindow;

    CSize GetViewSize() const;
    CPoint GetViewOrigin() const { return m_origin; }
    // Clamped to the range the view allows.
    void SetViewOrigin(CPoint origin);

    CRect GetChildrenLayoutRect() const override;
    // The vertical bar, empty when the view fits; and its thumb.
    CRect GetScrollBarRect() const;
    CRect GetThumbRect() const;
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;

protected:
    bool ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnSize() override { SetViewOrigin(m_origin); }
    void OnPaint(SRenderTarget& rt) override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    // The client area less the scroll bar.
    CRect GetVisibleRect() const;
    // Mouse input on the scroll bar; true when the bar took it.
    bool OnScrollBarMouse(UINT msg, CPoint pt);

    SLayoutSize m_viewWidth{SLayoutSize::kWrapContent, SLayoutSize::px};
    SLayoutSize m_viewHeight{SLayoutSize::kWrapContent, SLayoutSize::px};
    CPoint m_origin;
    int m_wheelStep = 40;
    // No bar unless given a width ("sbWid").
    SLayoutSize m_sbWidth{0.f, SLayoutSize::dp};
    bool m_thumbDrag = false;
    int m_thumbDragOffset = 0;
};

} // namespace SOUI
