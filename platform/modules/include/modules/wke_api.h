#pragma once
// The web engine ("node.dll"): the functions the program binds by name, as
// one list (WKE_API(result, name, parameters)) that both the loader and a
// replacement engine expand.

#include "win/types.h"

struct wkeWebViewImpl;
using wkeWebView = wkeWebViewImpl*;
using wkeString = void*;
using jsExecState = void*;
using jsValue = long long;
using wkeCallback = void*;

struct wkeRect {
    int x;
    int y;
    int w;
    int h;
};

// What wkeGetViewDC answers on this platform: the page's last drawn
// pixels, premultiplied 32-bit ARGB in native byte order (cairo's ARGB32),
// rows `stride` bytes apart. Valid until the next call into the engine.
struct wkeViewPixels {
    int width;
    int height;
    int stride;
    const unsigned char* data;
};

struct wkeViewSettings {
    int size;
    unsigned int bgColor;
};

// The engine's callbacks, each with the view and the parameter given when
// it was set; they run on the UI thread. wkeOnLoadUrlFail,
// wkeOnLoadingFinish, wkeOnPaintUpdated, wkeOnLoadUrlEnd and wkeOnURLChanged
// take a wkeViewCallback; wkeOnCreateView a wkeCreateViewCallback (the view
// to navigate in); wkeOnLoadUrlBegin a wkeLoadUrlBeginCallback (false loads
// normally).
using wkeViewCallback = void (*)(wkeWebView, void* param);
using wkeCreateViewCallback = wkeWebView (*)(wkeWebView, void* param);
using wkeLoadUrlBeginCallback = bool (*)(wkeWebView, void* param);

// What led to a navigation: a link the user clicked, or anything else.
enum wkeNavigationType {
    WKE_NAVIGATION_TYPE_LINKCLICK = 0,
    WKE_NAVIGATION_TYPE_OTHER = 5,
};
// wkeOnNavigation takes a wkeNavigationCallback. It is asked before the
// main frame shows a document (with the address it came from, after any
// redirect) and before a page's new window loads anything; false refuses
// it, and nothing of it is shown. The address (wkeToStringW) lives for the
// call. A view without the callback loads every address but local files.
// No view ever downloads: what a view cannot show is not loaded.
// wkeGetURL answers the main frame's address (UTF-8; empty before the
// first), valid until the next call into the engine.
using wkeNavigationCallback = bool (*)(wkeWebView, void* param, wkeNavigationType, wkeString url);

// Native functions a page script can call by name (bound for every view of
// the process): jsBindFunction takes a jsNativeFunction, wkeJsBindFunction a
// wkeJsNativeFunction with its parameter; a null function unbinds the name.
// Only the script of a view's main frame can call them, never a frame
// inside it. Arguments are read with jsArg
// during the call; an absent argument reads as undefined (0 as an int, an
// empty text as a string). Both return jsUndefined().
using jsNativeFunction = jsValue (*)(jsExecState);
using wkeJsNativeFunction = jsValue (*)(jsExecState, void* param);

// Mouse and key events take the Windows message numbers (WM_MOUSEMOVE,
// WM_LBUTTONDOWN, ...) and flags (MK_LBUTTON 1, MK_RBUTTON 2, MK_SHIFT 4,
// MK_CONTROL 8, MK_MBUTTON 16); keys take virtual-key codes (WM_CHAR: the
// UTF-16 character), flags 0x4000 for a repeat and 0x100 for an extended
// key. wkeGetCursorInfoType answers 0 for the arrow and the kinds the web
// view maps (1 cross, 2 hand, 3 I-beam, 4 wait, 5 help, 6-19 the resize
// directions, 29 size-all).

// Bound first and called with null settings; without it nothing else is bound.
#define WKE_INIT_API(X) X(void, wkeInitializeEx, (const void*))

#define WKE_API_LIST(X)                                                                                                \
    X(void, wkeEnableHighDPISupport, ())                                                                               \
    X(void, wkeShutdown, ())                                                                                           \
    X(wkeWebView, wkeCreateWebView, ())                                                                                \
    X(void, wkeDestroyWebView, (wkeWebView))                                                                           \
    X(void, wkeSetHandle, (wkeWebView, HWND))                                                                          \
    X(void, wkeSetTransparent, (wkeWebView, bool))                                                                     \
    X(void, wkeSetNavigationToNewWindowEnable, (wkeWebView, bool))                                                     \
    X(void, wkeSetViewSettings, (wkeWebView, const wkeViewSettings*))                                                  \
    X(void, wkeSetCookieJarFullPath, (wkeWebView, const wchar_t*))                                                     \
    X(void, wkeSetLocalStorageFullPath, (wkeWebView, const wchar_t*))                                                  \
    X(void, wkeOnLoadUrlFail, (wkeWebView, wkeCallback, void*))                                                        \
    X(void, wkeOnLoadingFinish, (wkeWebView, wkeCallback, void*))                                                      \
    X(void, wkeOnCreateView, (wkeWebView, wkeCallback, void*))                                                         \
    X(void, wkeOnPaintUpdated, (wkeWebView, wkeCallback, void*))                                                       \
    X(void, wkeOnLoadUrlBegin, (wkeWebView, wkeCallback, void*))                                                       \
    X(void, wkeOnLoadUrlEnd, (wkeWebView, wkeCallback, void*))                                                         \
    X(void, wkeOnURLChanged, (wkeWebView, wkeCallback, void*))                                                         \
    X(void, wkeOnNavigation, (wkeWebView, wkeCallback, void*))                                                         \
    X(void, wkeLoadURLW, (wkeWebView, const wchar_t*))                                                                 \
    X(void, wkeStopLoading, (wkeWebView))                                                                              \
    X(bool, wkeIsLoadingSucceeded, (wkeWebView))                                                                       \
    X(const char*, wkeGetURL, (wkeWebView))                                                                            \
    X(const wchar_t*, wkeToStringW, (wkeString))                                                                       \
    X(void*, wkeGetViewDC, (wkeWebView))                                                                               \
    X(void, wkeResize, (wkeWebView, int, int))                                                                         \
    X(int, wkeContentsWidth, (wkeWebView))                                                                             \
    X(int, wkeContentsHeight, (wkeWebView))                                                                            \
    X(bool, wkeFireMouseEvent, (wkeWebView, unsigned int, int, int, unsigned int))                                     \
    X(bool, wkeMouseEvent, (wkeWebView, unsigned int, int, int, unsigned int))                                         \
    X(bool, wkeFireMouseWheelEvent, (wkeWebView, int, int, int, unsigned int))                                         \
    X(bool, wkeFireKeyDownEvent, (wkeWebView, unsigned int, unsigned int, bool))                                       \
    X(bool, wkeFireKeyUpEvent, (wkeWebView, unsigned int, unsigned int, bool))                                         \
    X(bool, wkeFireKeyPressEvent, (wkeWebView, unsigned int, unsigned int, bool))                                      \
    X(void, wkeSetFocus, (wkeWebView))                                                                                 \
    X(void, wkeKillFocus, (wkeWebView))                                                                                \
    X(wkeRect, wkeGetCaret, (wkeWebView))                                                                              \
    X(int, wkeGetCursorInfoType, (wkeWebView))                                                                         \
    X(void, wkeSetDebugConfig, (wkeWebView, const char*, const char*))                                                 \
    X(void, jsBindFunction, (const char*, void*, unsigned int))                                                        \
    X(void, wkeJsBindFunction, (const char*, void*, void*, unsigned int))                                              \
    X(wkeWebView, jsGetWebView, (jsExecState))                                                                         \
    X(jsValue, jsArg, (jsExecState, int))                                                                              \
    X(int, jsToInt, (jsExecState, jsValue))                                                                            \
    X(const wchar_t*, jsToStringW, (jsExecState, jsValue))                                                             \
    X(const wchar_t*, jsToTempStringW, (jsExecState, jsValue))                                                         \
    X(jsValue, jsUndefined, ())                                                                                        \
    X(jsValue, wkeRunJSW, (wkeWebView, const wchar_t*))
