#pragma once
// SCtrlIConEx ("iconex"): an icon control with a second source ("src2",
// "NAME" or "NAME:size") loaded at its design size times the window's scale
// and loaded again whenever the scale changes, so that the logo stays sharp
// on high-DPI screens. NAME is an icon resource (type "ICON").

#include "soui/controls/image_controls.h"

namespace SOUI {

class SCtrlIConEx : public SIconWnd {
    SOUI_CLASS_NAME(SIconWnd, L"iconex")
public:
    using BaseClass = SIconWnd;
    ~SCtrlIConEx() override;

    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;

    // Reads `value` as "src2" does (setting the second source and the design
    // size) and loads the icon without touching the current one; null when it
    // cannot be loaded. The caller owns the reference.
    SBitmap* LoadSrc2Icon(const std::wstring& value);

    const std::wstring& GetSrc2() const { return m_src2; }
    int GetDesignSize() const { return m_designSize; }

    // floor(design * scale / 100 + 0.5): the edge in pixels at a scale in percent.
    static int ScaledEdge(int design, int scale);

protected:
    void OnScaleChanged(int scale) override;

private:
    // The second source at `px` x `px` pixels (0: the default size).
    SBitmap* LoadSrc2At(int px) const;

    int m_designSize = 0;
    std::wstring m_src2;
};

} // namespace SOUI
