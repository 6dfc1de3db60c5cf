#pragma once
// SImageWndEx ("imgex"): the kit's image control with a picture loaded in the
// background from a "file:///" address or a web address ("url"), drawn over
// the skin once it has arrived, optionally cut to a circle ("shape").
//
// Each control owns a task pool with one worker; loads run there one at a
// time in the order the addresses were set, and the last address set wins.
// A finished load posts WM_IMGEX_LOADED to the host window with the
// control's handle; whoever owns the control sends it on (or calls
// RouteLoaded), and the control repaints only for a handle that is its own.
// Destroying the control cancels the waiting loads and waits for the running
// one.

#include <memory>

#include "soui/controls/image_controls.h"
#include "task/task_pool.h"
#include "uikit/async_bitmap.h"
#include "uikit/load_file.h"

namespace SOUI {

class SImageWndEx : public SImageWnd {
    SOUI_CLASS_NAME(SImageWnd, L"imgex")
public:
    using BaseClass = SImageWnd;
    SImageWndEx();
    ~SImageWndEx() override;

    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;

    // Starts loading the picture at `url`; an empty address drops the
    // picture at once and leaves the skin.
    void SetUrl(const std::wstring& url);
    const std::wstring& GetUrl() const { return m_url; }

    // Sends a WM_IMGEX_LOADED on to the image control whose handle it
    // carries; false when no such control exists any more.
    static bool RouteLoaded(WPARAM wParam, LPARAM lParam);

    // True while a load runs or waits.
    bool IsLoading() const { return m_pool.IsBusy(); }
    // The picture being shown, null when none (the caller owns the reference).
    SBitmap* GetPicture() const { return m_bitmap->GetBitmap(); }
    int GetShape() const { return m_shape; }
    bool IsLoadOnChange() const { return m_changeLoad; }
    int GetConnectTimeout() const { return m_connectTimeout; }
    int GetSendTimeout() const { return m_sendTimeout; }
    int GetReceiveTimeout() const { return m_receiveTimeout; }
    int GetAttempts() const { return m_attempts; }

protected:
    bool ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint(SRenderTarget& rt) override;
    void OnScaleChanged(int scale) override;

private:
    // Where the skin goes with "keepSkinRatio": shrunk to fit with its
    // proportions, or at its own size when it fits, centred either way.
    CRect SkinRatioRect(const CRect& client) const;
    void DrawPicture(SRenderTarget& rt, const CRect& client) const;

    bool m_keepSkinRatio = false;
    bool m_wndShapeChange = false;
    // Declared before the pool: the pool goes first, joining its worker,
    // and a running load keeps its own share of the bitmap.
    std::shared_ptr<CASyncBitmap> m_bitmap;
    CTaskPool m_pool;
    std::wstring m_url;
    int m_shape = CASyncBitmap::None;
    bool m_changeLoad = false;
    int m_connectTimeout = 30000;
    int m_sendTimeout = 30000;
    int m_receiveTimeout = 30000;
    int m_attempts = 3;
};

} // namespace SOUI
