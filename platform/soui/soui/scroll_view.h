#pragma once
// SScrollView: a container whose children are laid out in a view that may be
// larger than its client area ("viewSize", -1 for a side that follows the
// client), shown from a scroll origin that the wheel or code moves.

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
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;

protected:
    bool ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnSize() override { SetViewOrigin(m_origin); }

    SLayoutSize m_viewWidth{SLayoutSize::kWrapContent, SLayoutSize::px};
    SLayoutSize m_viewHeight{SLayoutSize::kWrapContent, SLayoutSize::px};
    CPoint m_origin;
    int m_wheelStep = 40;
};

} // namespace SOUI
