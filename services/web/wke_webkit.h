#pragma once
// SWkeWebkit ("wkeWebkit"): one page of the web engine inside a kit window.
// It paints the engine's off-screen pixels, forwards input to the page,
// stops a page that takes too long and reports page events as
// EventWkeNotify and as WM_WKE_LOAD_RESULT to its host window.
//
// Attributes: "url" (loaded at creation and whenever it is set),
// "url_changeLoad" (non-zero: setting the same "url" again loads nothing),
// "corner" (the radius of the rounded corners, also set as "round") and
// "caption_height" (a press in that top band drags the host window).
//
// Its page is only ever one of the account service's own (page_address.h):
// the engine asks before the page's main frame shows anything else, and
// the control refuses it.

#include <cstdint>
#include <string>

#include "modules/wke_api.h"
#include "soui/swnd.h"
#include "soui/timeline.h"
#include "web/wke_events.h"

namespace SOUI {

class SWkeWebkit : public SWindow, public ITimelineHandler {
    SOUI_CLASS_NAME(SWindow, L"wkeWebkit")
public:
    // A page that has not finished after this many timeline frames (10 ms
    // each) is stopped.
    static constexpr std::uint64_t kLoadTimeoutMs = 31000;

    SWkeWebkit();
    ~SWkeWebkit() override;

    // The control showing `view`, null for a view no control shows.
    static SWkeWebkit* FromView(wkeWebView view);
    // Loads the engine, turns on its high-DPI support and takes the
    // system's scale; Uninit shuts the engine down.
    static bool Init();
    static void Uninit();

    wkeWebView GetWebView() const { return m_view; }
    const std::wstring& GetUrl() const { return m_url; }
    // The page's content size in the control's logical pixels.
    CSize GetContentSize();
    // Loads the address again; arms the load time-out for a web address.
    void LoadUrl();
    void DisableLoadTimeout() { m_timeoutEnabled = false; }
    // The arming step of LoadUrl alone, and its opposite.
    void StartLoadTimeout();
    void StopLoadTimeout();
    bool IsLoadTimeoutCounting() const { return m_counting; }
    // As the attributes of the same names.
    void SetUrl(const std::wstring& url);
    void SetUrlChangeLoad(const std::wstring& value);
    void SetCorner(const std::wstring& value);
    // Opens the engine's developer tools when they are installed.
    void ShowDevTools();
    void SetHostHandle(HWND host);
    // The size (in the control's pixels) the engine lays pages out at while
    // the control itself has none, as when a dialog hides it while its page
    // loads: the page is then measured at the size it is shown at, not in a
    // one-pixel view that wraps every word. Empty: the control's own size.
    void SetHiddenLayoutSize(CSize size);
    // Every key reaches the page (Tab, Enter and the arrows too).
    static UINT OnGetDlgCode() { return 0xFFFF; }
    // Engine pixels per logical pixel of this control: the system's scale
    // over the control's.
    float EngineScale() const;

    // One timeline frame: counts a timed load on and stops it at the limit.
    void OnLoadTimeoutTick();
    void OnNextFrame() override { OnLoadTimeoutTick(); }

    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    bool OnSetCursor(const CPoint& pt, CursorKind& shape) override;
    CSize GetContentSize(int widthHint) override;

protected:
    bool ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnCreated() override;
    void OnDestroy() override;
    void OnPaint(SRenderTarget& rt) override;
    void OnSize() override;
    void OnSetFocus() override;
    void OnKillFocus() override;

private:
    // Creation of the engine's view; false when the engine gives none.
    bool CreateView();
    void RequestView();
    void DestroyView();
    void Notify(int code);
    void PostLoadResult(int result);
    // The mouse, wheel, key and input-method messages; false for others.
    bool OnMouseMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    bool OnWheel(WPARAM wParam, LPARAM lParam);
    bool OnKeyMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void OnImeStartComposition();
    // Gives the engine's view the control's size, or the hidden layout size.
    void ResizeView();

    static void OnEngineLoadUrlFail(wkeWebView view, void* param);
    static void OnEngineLoadingFinish(wkeWebView view, void* param);
    static wkeWebView OnEngineCreateView(wkeWebView view, void* param);
    static void OnEnginePaintUpdated(wkeWebView view, void* param);
    static bool OnEngineLoadUrlBegin(wkeWebView view, void* param);
    static void OnEngineLoadUrlEnd(wkeWebView view, void* param);
    static void OnEngineUrlChanged(wkeWebView view, void* param);
    static bool OnEngineNavigation(wkeWebView view, void* param, wkeNavigationType type, wkeString url);

    wkeWebView m_view = nullptr;
    CSize m_hiddenLayoutSize;
    std::wstring m_url;
    bool m_urlChangeLoad = false;
    int m_corner = 0;
    SLayoutSize m_captionHeight;
    bool m_dragging = false;
    bool m_timeoutEnabled = true;
    std::uint64_t m_ticks = 0;
    bool m_counting = false;
    bool m_stoppedByTimeout = false;
    bool m_onTimeline = false;
    // Created in its window; waiting for the engine to make its view.
    bool m_created = false;
    bool m_viewRequested = false;
    // The last key message was a key down, noted as the user's action.
    bool m_keyDownNoted = false;
    // The caret of the last composition start, in host coordinates.
    CRect m_imeCaret;
};

// The pointer's look for the engine's cursor kind (wkeGetCursorInfoType).
CursorKind CursorKindFromWke(int type);
// The engine's key flags for a key message's lParam: 0x4000 for a repeat
// (bit 30), 0x100 for an extended key (bit 24).
unsigned int WkeKeyFlags(LPARAM lParam);
// A kit colour (red in the low byte, alpha in the top) as the engine's ARGB.
unsigned int WkeArgbFromColor(COLORREF color);

} // namespace SOUI
