#pragma once
// "sliderbar": a thumb moved along a track between min and max by dragging,
// clicking the track (one page toward the click) or the keyboard (arrows one
// step, Page Up/Down one page, Home/End the ends). Every change made by the
// user fires EventSliderPos.

#include "soui/controls/basic_controls.h"

namespace SOUI {

class SSliderBar : public SProgress {
    SOUI_CLASS_NAME(SProgress, L"sliderbar")
public:
    using BaseClass = SProgress;
    SSliderBar();
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    // The thumb's rectangle in host client coordinates.
    CRect GetThumbRect() const;

protected:
    bool ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint(SRenderTarget& rt) override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    void OnScaleChanged(int scale) override;

private:
    CSize ThumbSize() const;
    // The value whose thumb centre lies nearest the point.
    int ValueFromPoint(CPoint pt) const;
    // Sets the value and tells the listeners when it changed.
    void MoveTo(int value);

    SAutoRefPtr<ISkinObj> m_thumbSkin;
    int m_page = 10;
    bool m_dragging = false;
    // Offset of the press from the thumb centre along the track while dragging.
    int m_dragOffset = 0;
};

} // namespace SOUI
