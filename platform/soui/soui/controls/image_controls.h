#pragma once
// "icon" shows an icon resource ("src"), loaded at 32 px times the scale and
// centred. "img" shows one state ("iconIndex") of a skin, or a bitmap given
// in code: stretched ("tile" 0), unscaled (1) or tiled (2), with
// "keepAspect" fitting it inside the control without distortion; "filter"
// (none, low, medium, high) smooths a stretched bitmap ("none" keeps the
// default smoothing).

#include "soui/swnd.h"

namespace SOUI {

class SIconWnd : public SWindow {
    SOUI_CLASS_NAME(SWindow, L"icon")
public:
    using BaseClass = SWindow;
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    // Takes a reference; null clears.
    void SetIcon(SBitmap* icon);
    SBitmap* GetIcon() const { return m_icon; }
    // Loads an icon resource at size x size pixels (0 or less: the default
    // 32); null when it cannot be loaded. The caller owns the reference.
    static SBitmap* LoadIconResource(const std::wstring& resId, int size = 0);
    CSize GetContentSize(int widthHint) override;

protected:
    void OnPaint(SRenderTarget& rt) override;
    void OnScaleChanged(int scale) override;
    bool LoadSrc();

    std::wstring m_src;
    SAutoRefPtr<SBitmap> m_icon;
};

class SImageWnd : public SWindow {
    SOUI_CLASS_NAME(SWindow, L"img")
public:
    using BaseClass = SWindow;
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    // A bitmap drawn instead of the skin; null goes back to the skin.
    void SetImage(SBitmap* image);
    int GetIconIndex() const { return m_iconIndex; }
    int GetFilter() const { return m_filter; }
    CSize GetContentSize(int widthHint) override;
    // Where the picture goes inside `rect` (the whole rect unless keepAspect).
    CRect PictureRect(const CRect& rect) const;
    // The largest rectangle of the picture's proportions that fits in
    // `rect`, centred (`rect` itself for an empty picture or rectangle).
    static CRect FitRect(CSize picture, const CRect& rect);

protected:
    void OnEraseBkgnd(SRenderTarget& rt) override;
    void OnPaint(SRenderTarget& rt) override;
    CSize PictureSize() const;

    SAutoRefPtr<SBitmap> m_image;
    int m_iconIndex = 0;
    int m_tile = 0;
    bool m_keepAspect = false;
    int m_filter = 0;
};

} // namespace SOUI
