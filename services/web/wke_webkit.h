#pragma once
// SWkeWebkit ("wkeWebkit"): one page of the web engine inside a kit window.
// It paints the engine's off-screen pixels, forwards input to the page,
// stops a page that takes too long and reports page events as
// EventWkeNotify and as WM_WKE_LOAD_RESULT to its host window.

#include "modules/wke_api.h"
#include "soui/swnd.h"
#include "web/wke_events.h"

namespace SOUI {

class SWkeWebkit : public SWindow {
    SOUI_CLASS_NAME(SWindow, L"wkeWebkit")
public:
    SWkeWebkit();
    ~SWkeWebkit() override;

    // The control showing `view`, null for a view no control shows.
    static SWkeWebkit* FromView(wkeWebView view);

    wkeWebView GetWebView() const { return m_view; }
    // The page's content size in the control's logical pixels.
    CSize GetContentSize();
    // Loads the address again; arms the load time-out for a web address.
    void LoadUrl();
    void DisableLoadTimeout() { m_timeoutEnabled = false; }

private:
    wkeWebView m_view = nullptr;
    bool m_timeoutEnabled = true;
};

} // namespace SOUI
