/*
 * Names each test hook of the fake engine once, as X(result type, name, parameter list). The
 * engine expands the list into exported declarations, and FakeWke expands it into member function
 * pointers and their lookups by name, so both sides share one signature for each hook. Changing an
 * entry here therefore changes the export, the pointer type and the lookup together.
 */
#pragma once
// The test hooks of the fake web engine (fake_wke_module.cpp), exported
// beside the engine's own functions. Tests use them through FakeWke
// (fake_wke.h); the names are listed here once for both sides.

#include "modules/wke_api.h"

// FakeWkeCallLog copies at most size - 1 bytes plus a zero and returns the whole log's length;
// FakeWkeCall returns 1 only when the name is bound; FakeWkeFire and FakeWkeNavigate return -1
// without a callback.
#define FAKE_WKE_HOOKS(X)                                                                                              \
    X(void, FakeWkeReset, ())                                                                                          \
    X(int, FakeWkeViewCount, ())                                                                                       \
    X(wkeWebView, FakeWkeView, (int index))                                                                            \
    X(int, FakeWkeViewId, (wkeWebView view))                                                                           \
    X(void, FakeWkeFinishLoad, (wkeWebView view, bool success))                                                        \
    X(void, FakeWkeFailLoad, (wkeWebView view))                                                                        \
    X(long long, FakeWkeFire, (wkeWebView view, const char* event))                                                    \
    X(int, FakeWkeNavigate, (wkeWebView view, const wchar_t* url, bool userClicked))                                   \
    X(void, FakeWkeSetContentSize, (wkeWebView view, int width, int height))                                           \
    X(void, FakeWkeSetPixelColor, (wkeWebView view, unsigned int premultipliedArgb))                                   \
    X(void, FakeWkeSetCursor, (wkeWebView view, int kind))                                                             \
    X(void, FakeWkeSetCaret, (wkeWebView view, int x, int y, int width, int height))                                   \
    X(void, FakeWkeSetEventsHandled, (wkeWebView view, bool handled))                                                  \
    X(void, FakeWkeSetCreateFails, (bool fails))                                                                       \
    X(int, FakeWkeCall, (wkeWebView view, const char* name, int argc, const wchar_t* const* args))                     \
    X(bool, FakeWkeIsBound, (const char* name))                                                                        \
    X(unsigned long, FakeWkeCallLog, (char* out, unsigned long size))                                                  \
    X(void, FakeWkeClearCallLog, ())
