#pragma once
// SScrollView ("scrollview"): a panel whose children are laid out in a view
// that may be larger than its client area and are shown from the scroll
// positions (the view origin). "viewSize" gives the view's width and height:
// a size, -1 for the children's own extent or -2 for the client's; the view is
// never smaller than the client. Bars show for the directions that do not fit.

#include "soui/panel.h"

namespace SOUI {

class SScrollView : public SPanel {
    SOUI_CLASS_NAME(SPanel, L"scrollview")
public:
    using BaseClass = SPanel;

    // The view's size in pixels, as last laid out.
    CSize GetViewSize() const { return m_viewPx; }
    // A fixed view size in pixels.
    void SetViewSize(CSize size);
    CPoint GetViewOrigin() const { return CPoint(m_siHoz.nPos, m_siVer.nPos); }
    // Clamped to the range the view allows.
    void SetViewOrigin(CPoint origin);

    // The view rectangle, shifted by the origin.
    CRect GetChildrenLayoutRect() const override;
    // Works out the bars and the scroll ranges, then lays out the children.
    void UpdateChildrenPosition() override;
    using SPanel::GetScrollBarRect;
    // The vertical bar and its thumb (empty when the view fits).
    CRect GetScrollBarRect() const { return GetScrollBarRect(true); }
    CRect GetThumbRect() const { return GetSbPartRect(true, SB_THUMBTRACK); }

    bool OnScroll(bool vertical, UINT code, int pos) override;
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;

protected:
    // The children follow the origin.
    virtual void OnViewOriginChanged(CPoint oldOrigin, CPoint newOrigin);
    // Recomputes bars, ranges and the view after a change of the view size.
    void UpdateViewSize();

    SLayoutSize m_viewWidth{SLayoutSize::kWrapContent, SLayoutSize::px};
    SLayoutSize m_viewHeight{SLayoutSize::kWrapContent, SLayoutSize::px};

private:
    // The view for an available area of w x h.
    CSize ResolveViewSize(int w, int h);
    void UpdateScrollBar();

    CSize m_viewPx;
};

} // namespace SOUI
