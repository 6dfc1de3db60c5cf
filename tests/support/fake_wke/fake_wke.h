#pragma once
// The fake web engine as tests drive it. Build it beside a test program with
// add_fake_wke_engine(<target> DIR <the test program's folder>) (it becomes
// the program's "node.dll"); a FakeWke then loads it, starts it empty, and
// the code under test binds it as usual (LoadWkeEngine in
// services/web/wke_engine.h). The engine loads nothing by itself: tests make
// a view's load finish or fail, call bound page functions as a page of a
// view would, and read what the program asked of the engine from its call
// log, one line per call: "<function> #<view id> <arguments>", for example
//   wkeLoadURLW #1 http://x/        wkeResize #1 300 200
//   wkeFireMouseEvent #1 513 10 20 1 (message, x, y, flags)
//   wkeSetViewSettings #1 size=0 bg=0xFF102030
//   wkeRunJSW #1 adStatus('ok')     jsBindFunction jsCopyTextData 1
//   wkeSetHandle #1 window|null     wkeDestroyWebView #1
// A view's address (wkeGetURL) is the last one loaded or navigated to.

#include <string>
#include <vector>

#include "fake_wke_hooks.h"
#include "win/module.h"

class FakeWke {
public:
    FakeWke();
    ~FakeWke();
    FakeWke(const FakeWke&) = delete;
    FakeWke& operator=(const FakeWke&) = delete;

    // False when the engine beside the test program did not load.
    bool Loaded() const { return m_module != nullptr; }

    // Views alive, in the order they were made.
    int ViewCount() const;
    wkeWebView View(int index) const;
    wkeWebView LastView() const;
    int ViewId(wkeWebView view) const;

    // What a page load does: the finish callback with the engine's answer
    // to wkeIsLoadingSucceeded, or the fail callback.
    void FinishLoad(wkeWebView view, bool success) const;
    void FailLoad(wkeWebView view) const;
    // Runs a view's callback by kind: "create" (1 when it answers the same
    // view), "paint", "begin" (1 when it answers true), "end", "url"; -1
    // without such a callback.
    long long Fire(wkeWebView view, const std::string& kind) const;

    // The main frame of `view` is about to show `url` (the navigation
    // callback's question): 1 when the program allows it (the view's address
    // is then `url`), 0 when it refuses, -1 without a callback.
    int Navigate(wkeWebView view, const std::wstring& url, bool userClicked = false) const;

    void SetContentSize(wkeWebView view, int width, int height) const;
    // Every pixel wkeGetViewDC answers (premultiplied ARGB).
    void SetPixelColor(wkeWebView view, unsigned int premultipliedArgb) const;
    void SetCursor(wkeWebView view, int kind) const;
    void SetCaret(wkeWebView view, int x, int y, int width, int height) const;
    // What input events answer (true until set).
    void SetEventsHandled(wkeWebView view, bool handled) const;
    void SetCreateFails(bool fails) const;

    // A page in `view` calls the bound function `name` with `args` (absent
    // arguments read as undefined); false when nothing is bound by that name.
    bool Call(wkeWebView view, const std::string& name, const std::vector<std::wstring>& args = {}) const;
    bool IsBound(const std::string& name) const;

    std::vector<std::string> Calls() const;
    // The log lines of one function, without the function's name.
    std::vector<std::string> CallsOf(const std::string& function) const;
    void ClearCalls() const;

private:
    HMODULE m_module = nullptr;
#define FAKE_WKE_POINTER(result, name, params) result(*m_##name) params = nullptr;
    FAKE_WKE_HOOKS(FAKE_WKE_POINTER)
#undef FAKE_WKE_POINTER
};
