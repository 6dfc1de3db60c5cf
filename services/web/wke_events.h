#pragma once
// What a web view tells the rest of the program: the kit event fired for
// each page event, and the messages its host window receives.

#include "soui/events.h"
#include "win/types.h"

// Posted to the host window of the view whose page called a page function
// (wParam a code); only the web page dialog acts on it.
inline constexpr UINT WM_WKE_JS_NOTIFY = WM_USER + 133;
// Posted to the host window of a view that has a container: wParam 0 (the
// page loaded), WKE_LOAD_FAILED or WKE_LOAD_TIMEOUT; lParam the control.
inline constexpr UINT WM_WKE_LOAD_RESULT = WM_USER + 134;
inline constexpr int WKE_LOAD_FAILED = -9999;
inline constexpr int WKE_LOAD_TIMEOUT = -9998;

enum WkeNotifyCode {
    WKE_NOTIFY_CREATE_VIEW = 0,
    WKE_NOTIFY_LOAD_FINISHED = 1,
    WKE_NOTIFY_LOAD_URL_FAIL = 2,
    WKE_NOTIFY_LOAD_URL_BEGIN = 3,
    WKE_NOTIFY_LOAD_URL_END = 4,
    WKE_NOTIFY_PAINT = 5,
    WKE_NOTIFY_URL_CHANGED = 6,
    WKE_NOTIFY_TIMEOUT = 7,
};

namespace SOUI {

inline constexpr int EVT_WKE_NOTIFY = 32071414;

SOUI_EVENT_BEGIN(EventWkeNotify, EVT_WKE_NOTIFY, L"on_wkenotify")
int nCode = 0;
SOUI_EVENT_END()

} // namespace SOUI
