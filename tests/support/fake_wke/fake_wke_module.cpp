// A fake web engine for tests: it keeps what the program asks of each view
// in a call log and loads nothing. Tests drive what a real engine would do
// on its own (a load finishing or failing, a page calling a bound function,
// content and cursor changes) through the hooks in fake_wke_hooks.h.

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fake_wke_hooks.h"
#include "win/utf8.h"

namespace {

// A registered callback kept untyped with its user parameter; it is cast back to its real
// signature by kind when fired.
struct Callback {
    void* fn = nullptr;
    void* param = nullptr;
};

// One fake view; its address is the wkeWebView handle the program is given.
struct View {
    int id = 0;
    std::map<std::string, Callback> callbacks;
    // Set by FakeWkeFinishLoad and FakeWkeFailLoad and answered by wkeIsLoadingSucceeded.
    bool succeeded = false;
    int contentWidth = 0;
    int contentHeight = 0;
    int width = 0;
    int height = 0;
    unsigned int pixel = 0;
    // Rebuilt on each wkeGetViewDC call; `answer` points into it, so the pixels it describes
    // change with the next call.
    std::vector<unsigned int> pixels;
    wkeViewPixels answer{};
    int cursor = 0;
    wkeRect caret{};
    // Input events report handled until a test sets otherwise.
    bool handled = true;
    std::string url; // the last address loaded
};

// Only one of fn and fnWithParam is set, depending on whether jsBindFunction or wkeJsBindFunction
// made the binding.
struct Bound {
    jsNativeFunction fn = nullptr;
    wkeJsNativeFunction fnWithParam = nullptr;
    void* param = nullptr;
};

// A page function's call: the calling view and its arguments (value i + 1
// is argument i; 0 is undefined).
struct ExecState {
    wkeWebView view = nullptr;
    std::vector<std::wstring> args;
};

// The whole engine's state. Views are held by unique_ptr so each handle, a View's address, stays
// the same while the vector grows; ids are never reused until a reset.
struct Engine {
    std::vector<std::unique_ptr<View>> views;
    std::map<std::string, Bound> bound;
    std::vector<std::string> log;
    int nextId = 1;
    bool createFails = false;
};

// A function-local static gives one engine, made on first use.
Engine& State()
{
    static Engine engine;
    return engine;
}

// Linear search over live views; a destroyed or unknown handle gives null, so every export ignores
// such views.
View* Find(wkeWebView view)
{
    for (auto& v : State().views)
        if (reinterpret_cast<wkeWebView>(v.get()) == view)
            return v.get();
    return nullptr;
}

// Unknown views log as "#?", so calls on a destroyed view still appear in the log.
std::string Tag(wkeWebView view)
{
    View* v = Find(view);
    return v != nullptr ? "#" + std::to_string(v->id) : "#?";
}

void Log(const std::string& line) { State().log.push_back(line); }

std::string Text(const wchar_t* text) { return text != nullptr ? win::ToUtf8(text) : "(null)"; }

// Logs even for an unknown view; registering a kind again replaces the earlier callback, and a
// null function is stored but never fired.
void SetCallback(wkeWebView view, const char* kind, void* fn, void* param, const char* name)
{
    Log(std::string(name) + " " + Tag(view));
    if (View* v = Find(view))
        v->callbacks[kind] = Callback{fn, param};
}

// For kinds whose callbacks return nothing, called as (view, param).
void CallViewCallback(View* v, const char* kind)
{
    auto it = v->callbacks.find(kind);
    if (it != v->callbacks.end() && it->second.fn != nullptr)
        reinterpret_cast<wkeViewCallback>(it->second.fn)(reinterpret_cast<wkeWebView>(v), it->second.param);
}

bool Handled(wkeWebView view)
{
    View* v = Find(view);
    return v != nullptr && v->handled;
}

// A jsExecState here is always the ExecState FakeWkeCall builds on its stack.
ExecState* Exec(jsExecState es) { return static_cast<ExecState*>(es); }

// jsValue v names args[v - 1]; 0, negatives and values past the count give null. Example: with two
// arguments, 2 gives args[1] and 3 gives null.
const std::wstring* Arg(jsExecState es, jsValue value)
{
    ExecState* state = Exec(es);
    if (state == nullptr || value <= 0 || static_cast<size_t>(value) > state->args.size())
        return nullptr;
    return &state->args[static_cast<size_t>(value - 1)];
}

} // namespace

// Default visibility keeps the exports visible even when the library is built with symbols hidden.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

// Declared from the engine's list first, so that a definition below that
// differs from what the program binds does not compile.
#define FAKE_DECLARE(result, name, params) FAKE_EXPORT result name params;
// Each definition below must match these declarations, as the comment above says; the list also
// covers the hooks.
WKE_INIT_API(FAKE_DECLARE)
WKE_API_LIST(FAKE_DECLARE)
FAKE_WKE_HOOKS(FAKE_DECLARE)
#undef FAKE_DECLARE

// --- The engine ---

FAKE_EXPORT void wkeInitializeEx(const void*) { Log("wkeInitializeEx"); }
FAKE_EXPORT void wkeEnableHighDPISupport() { Log("wkeEnableHighDPISupport"); }
FAKE_EXPORT void wkeShutdown() { Log("wkeShutdown"); }

// While creation fails, nothing is made and no id is used.
FAKE_EXPORT wkeWebView wkeCreateWebView()
{
    Engine& engine = State();
    if (engine.createFails) {
        Log("wkeCreateWebView null");
        return nullptr;
    }
    auto view = std::make_unique<View>();
    view->id = engine.nextId++;
    auto* handle = reinterpret_cast<wkeWebView>(view.get());
    engine.views.push_back(std::move(view));
    Log("wkeCreateWebView " + Tag(handle));
    return handle;
}

// Logged before the erase so Tag still finds the id; erasing frees the View with its callbacks and
// pixels.
FAKE_EXPORT void wkeDestroyWebView(wkeWebView view)
{
    Log("wkeDestroyWebView " + Tag(view));
    auto& views = State().views;
    for (auto it = views.begin(); it != views.end(); ++it)
        if (reinterpret_cast<wkeWebView>(it->get()) == view) {
            views.erase(it);
            return;
        }
}

FAKE_EXPORT void wkeSetHandle(wkeWebView view, HWND hwnd)
{
    Log("wkeSetHandle " + Tag(view) + (hwnd != nullptr ? " window" : " null"));
}

FAKE_EXPORT void wkeSetTransparent(wkeWebView view, bool transparent)
{
    Log("wkeSetTransparent " + Tag(view) + (transparent ? " true" : " false"));
}

FAKE_EXPORT void wkeSetNavigationToNewWindowEnable(wkeWebView view, bool enable)
{
    Log("wkeSetNavigationToNewWindowEnable " + Tag(view) + (enable ? " true" : " false"));
}

// Null settings log as size=-1 bg=0x00000000; the colour is always eight hex digits.
FAKE_EXPORT void wkeSetViewSettings(wkeWebView view, const wkeViewSettings* settings)
{
    char line[96];
    std::snprintf(line, sizeof line, " size=%d bg=0x%08X", settings != nullptr ? settings->size : -1,
                  settings != nullptr ? settings->bgColor : 0u);
    Log("wkeSetViewSettings " + Tag(view) + line);
}

FAKE_EXPORT void wkeSetCookieJarFullPath(wkeWebView view, const wchar_t* path)
{
    Log("wkeSetCookieJarFullPath " + Tag(view) + " " + Text(path));
}

FAKE_EXPORT void wkeSetLocalStorageFullPath(wkeWebView view, const wchar_t* path)
{
    Log("wkeSetLocalStorageFullPath " + Tag(view) + " " + Text(path));
}

FAKE_EXPORT void wkeOnLoadUrlFail(wkeWebView view, wkeCallback fn, void* param)
{
    SetCallback(view, "fail", fn, param, "wkeOnLoadUrlFail");
}
FAKE_EXPORT void wkeOnLoadingFinish(wkeWebView view, wkeCallback fn, void* param)
{
    SetCallback(view, "finish", fn, param, "wkeOnLoadingFinish");
}
FAKE_EXPORT void wkeOnCreateView(wkeWebView view, wkeCallback fn, void* param)
{
    SetCallback(view, "create", fn, param, "wkeOnCreateView");
}
FAKE_EXPORT void wkeOnPaintUpdated(wkeWebView view, wkeCallback fn, void* param)
{
    SetCallback(view, "paint", fn, param, "wkeOnPaintUpdated");
}
FAKE_EXPORT void wkeOnLoadUrlBegin(wkeWebView view, wkeCallback fn, void* param)
{
    SetCallback(view, "begin", fn, param, "wkeOnLoadUrlBegin");
}
FAKE_EXPORT void wkeOnLoadUrlEnd(wkeWebView view, wkeCallback fn, void* param)
{
    SetCallback(view, "end", fn, param, "wkeOnLoadUrlEnd");
}
FAKE_EXPORT void wkeOnURLChanged(wkeWebView view, wkeCallback fn, void* param)
{
    SetCallback(view, "url", fn, param, "wkeOnURLChanged");
}

FAKE_EXPORT void wkeOnNavigation(wkeWebView view, wkeCallback fn, void* param)
{
    SetCallback(view, "navigation", fn, param, "wkeOnNavigation");
}

// The address is stored in UTF-8 for wkeGetURL; an unknown view is logged as "#?" and stores
// nothing.
FAKE_EXPORT void wkeLoadURLW(wkeWebView view, const wchar_t* url)
{
    Log("wkeLoadURLW " + Tag(view) + " " + Text(url));
    if (View* v = Find(view))
        v->url = Text(url);
}

// The pointer is into the view's own string, valid until its address changes or the view is
// destroyed.
FAKE_EXPORT const char* wkeGetURL(wkeWebView view)
{
    View* v = Find(view);
    return v != nullptr ? v->url.c_str() : "";
}
FAKE_EXPORT void wkeStopLoading(wkeWebView view) { Log("wkeStopLoading " + Tag(view)); }

FAKE_EXPORT bool wkeIsLoadingSucceeded(wkeWebView view)
{
    View* v = Find(view);
    return v != nullptr && v->succeeded;
}

// A wkeString is treated as a pointer to wide text; null reads as empty.
FAKE_EXPORT const wchar_t* wkeToStringW(wkeString text)
{
    return text != nullptr ? static_cast<const wchar_t*>(text) : L"";
}

// Each call fills width × height pixels with the test's colour, with a row stride of width × 4
// bytes. Example: 300 × 200 gives 60000 pixels and a stride of 1200; before any wkeResize the
// picture is empty.
FAKE_EXPORT void* wkeGetViewDC(wkeWebView view)
{
    View* v = Find(view);
    if (v == nullptr)
        return nullptr;
    v->pixels.assign(static_cast<size_t>(v->width) * static_cast<size_t>(v->height), v->pixel);
    v->answer =
        wkeViewPixels{v->width, v->height, v->width * 4, reinterpret_cast<const unsigned char*>(v->pixels.data())};
    return &v->answer;
}

// The size set here is what wkeGetViewDC answers.
FAKE_EXPORT void wkeResize(wkeWebView view, int width, int height)
{
    Log("wkeResize " + Tag(view) + " " + std::to_string(width) + " " + std::to_string(height));
    if (View* v = Find(view)) {
        v->width = width;
        v->height = height;
    }
}

// The content size is what FakeWkeSetContentSize last gave; 0 until then.
FAKE_EXPORT int wkeContentsWidth(wkeWebView view)
{
    View* v = Find(view);
    return v != nullptr ? v->contentWidth : 0;
}

FAKE_EXPORT int wkeContentsHeight(wkeWebView view)
{
    View* v = Find(view);
    return v != nullptr ? v->contentHeight : 0;
}

namespace {

// Every value is widened and logged in decimal; the answer is the view's handled setting, false
// for an unknown view.
bool LogInput(const char* name, wkeWebView view, long long a, long long b, long long c, long long d)
{
    Log(std::string(name) + " " + Tag(view) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
        std::to_string(c) + " " + std::to_string(d));
    return Handled(view);
}

} // namespace

FAKE_EXPORT bool wkeFireMouseEvent(wkeWebView view, unsigned int msg, int x, int y, unsigned int flags)
{
    return LogInput("wkeFireMouseEvent", view, msg, x, y, flags);
}
FAKE_EXPORT bool wkeMouseEvent(wkeWebView view, unsigned int msg, int x, int y, unsigned int flags)
{
    return LogInput("wkeMouseEvent", view, msg, x, y, flags);
}
FAKE_EXPORT bool wkeFireMouseWheelEvent(wkeWebView view, int x, int y, int delta, unsigned int flags)
{
    return LogInput("wkeFireMouseWheelEvent", view, x, y, delta, flags);
}
FAKE_EXPORT bool wkeFireKeyDownEvent(wkeWebView view, unsigned int code, unsigned int flags, bool system)
{
    // Key events log code, flags, system as 1 or 0 and a padding 0. Example: "wkeFireKeyDownEvent
    // #1 65 0 0 0".
    return LogInput("wkeFireKeyDownEvent", view, code, flags, system ? 1 : 0, 0);
}
FAKE_EXPORT bool wkeFireKeyUpEvent(wkeWebView view, unsigned int code, unsigned int flags, bool system)
{
    return LogInput("wkeFireKeyUpEvent", view, code, flags, system ? 1 : 0, 0);
}
FAKE_EXPORT bool wkeFireKeyPressEvent(wkeWebView view, unsigned int code, unsigned int flags, bool system)
{
    return LogInput("wkeFireKeyPressEvent", view, code, flags, system ? 1 : 0, 0);
}

FAKE_EXPORT void wkeSetFocus(wkeWebView view) { Log("wkeSetFocus " + Tag(view)); }
FAKE_EXPORT void wkeKillFocus(wkeWebView view) { Log("wkeKillFocus " + Tag(view)); }

// An unknown view answers an all-zero rectangle.
FAKE_EXPORT wkeRect wkeGetCaret(wkeWebView view)
{
    View* v = Find(view);
    return v != nullptr ? v->caret : wkeRect{};
}

FAKE_EXPORT int wkeGetCursorInfoType(wkeWebView view)
{
    View* v = Find(view);
    return v != nullptr ? v->cursor : 0;
}

FAKE_EXPORT void wkeSetDebugConfig(wkeWebView view, const char* name, const char* value)
{
    Log("wkeSetDebugConfig " + Tag(view) + " " + (name != nullptr ? name : "") + " " + (value != nullptr ? value : ""));
}

// A null function unbinds the name ("jsBindFunction <name> null").
FAKE_EXPORT void jsBindFunction(const char* name, void* fn, unsigned int argc)
{
    // Unbinding a name that is not bound only logs.
    if (fn == nullptr) {
        Log(std::string("jsBindFunction ") + name + " null");
        State().bound.erase(name);
        return;
    }
    Log(std::string("jsBindFunction ") + name + " " + std::to_string(argc));
    // Binding a name again replaces the earlier binding, whichever function made it.
    State().bound[name] = Bound{reinterpret_cast<jsNativeFunction>(fn), nullptr, nullptr};
}

FAKE_EXPORT void wkeJsBindFunction(const char* name, void* fn, void* param, unsigned int argc)
{
    Log(std::string("wkeJsBindFunction ") + name + " " + std::to_string(argc));
    State().bound[name] = Bound{nullptr, reinterpret_cast<wkeJsNativeFunction>(fn), param};
}

FAKE_EXPORT wkeWebView jsGetWebView(jsExecState es) { return es != nullptr ? Exec(es)->view : nullptr; }

// Argument index i answers i + 1, so 0 stays free for undefined. Example: index 0 gives 1, which
// Arg maps back to args[0].
FAKE_EXPORT jsValue jsArg(jsExecState es, int index)
{
    ExecState* state = Exec(es);
    if (state == nullptr || index < 0 || static_cast<size_t>(index) >= state->args.size())
        return 0;
    return index + 1;
}

// Parsed as base-10; text that is not a number and undefined arguments both give 0.
FAKE_EXPORT int jsToInt(jsExecState es, jsValue value)
{
    const std::wstring* text = Arg(es, value);
    return text != nullptr ? static_cast<int>(std::wcstol(text->c_str(), nullptr, 10)) : 0;
}

FAKE_EXPORT const wchar_t* jsToStringW(jsExecState es, jsValue value)
{
    const std::wstring* text = Arg(es, value);
    return text != nullptr ? text->c_str() : L"";
}

FAKE_EXPORT const wchar_t* jsToTempStringW(jsExecState es, jsValue value) { return jsToStringW(es, value); }

FAKE_EXPORT jsValue jsUndefined() { return 0; }

// Scripts are only logged; the result is always undefined.
FAKE_EXPORT jsValue wkeRunJSW(wkeWebView view, const wchar_t* script)
{
    Log("wkeRunJSW " + Tag(view) + " " + Text(script));
    return 0;
}

// --- The hooks ---

FAKE_EXPORT void FakeWkeReset() { State() = Engine{}; }

FAKE_EXPORT int FakeWkeViewCount() { return static_cast<int>(State().views.size()); }

// An index outside the views gives null, including the -1 LastView passes with no views.
FAKE_EXPORT wkeWebView FakeWkeView(int index)
{
    auto& views = State().views;
    if (index < 0 || static_cast<size_t>(index) >= views.size())
        return nullptr;
    return reinterpret_cast<wkeWebView>(views[static_cast<size_t>(index)].get());
}

FAKE_EXPORT int FakeWkeViewId(wkeWebView view)
{
    View* v = Find(view);
    return v != nullptr ? v->id : 0;
}

// The result is stored before the callback, so a wkeIsLoadingSucceeded call inside it sees the new
// value.
FAKE_EXPORT void FakeWkeFinishLoad(wkeWebView view, bool success)
{
    if (View* v = Find(view)) {
        v->succeeded = success;
        CallViewCallback(v, "finish");
    }
}

FAKE_EXPORT void FakeWkeFailLoad(wkeWebView view)
{
    if (View* v = Find(view)) {
        v->succeeded = false;
        CallViewCallback(v, "fail");
    }
}

// Only "create" and "begin" callbacks return a value: "create" gives 1 when the answer is the same
// view, "begin" 1 when it answers true; other kinds return 0 after the call.
FAKE_EXPORT long long FakeWkeFire(wkeWebView view, const char* event)
{
    View* v = Find(view);
    if (v == nullptr)
        return -1;
    const std::string kind = event;
    auto it = v->callbacks.find(kind);
    if (it == v->callbacks.end() || it->second.fn == nullptr)
        return -1;
    if (kind == "create")
        return reinterpret_cast<wkeCreateViewCallback>(it->second.fn)(view, it->second.param) == view ? 1 : 0;
    if (kind == "begin")
        return reinterpret_cast<wkeLoadUrlBeginCallback>(it->second.fn)(view, it->second.param) ? 1 : 0;
    CallViewCallback(v, event);
    return 0;
}

FAKE_EXPORT int FakeWkeNavigate(wkeWebView view, const wchar_t* url, bool userClicked)
{
    View* v = Find(view);
    if (v == nullptr)
        return -1;
    auto it = v->callbacks.find("navigation");
    if (it == v->callbacks.end() || it->second.fn == nullptr)
        return -1;
    // A modifiable copy is handed to the callback, and the stored address is read from that copy
    // after it returns.
    std::wstring address = url != nullptr ? url : L"";
    const auto type = userClicked ? WKE_NAVIGATION_TYPE_LINKCLICK : WKE_NAVIGATION_TYPE_OTHER;
    const bool allowed =
        reinterpret_cast<wkeNavigationCallback>(it->second.fn)(view, it->second.param, type, address.data());
    if (allowed)
        v->url = Text(address.c_str());
    return allowed ? 1 : 0;
}

FAKE_EXPORT void FakeWkeSetContentSize(wkeWebView view, int width, int height)
{
    if (View* v = Find(view)) {
        v->contentWidth = width;
        v->contentHeight = height;
    }
}

FAKE_EXPORT void FakeWkeSetPixelColor(wkeWebView view, unsigned int premultipliedArgb)
{
    if (View* v = Find(view))
        v->pixel = premultipliedArgb;
}

FAKE_EXPORT void FakeWkeSetCursor(wkeWebView view, int kind)
{
    if (View* v = Find(view))
        v->cursor = kind;
}

FAKE_EXPORT void FakeWkeSetCaret(wkeWebView view, int x, int y, int width, int height)
{
    if (View* v = Find(view))
        v->caret = wkeRect{x, y, width, height};
}

FAKE_EXPORT void FakeWkeSetEventsHandled(wkeWebView view, bool handled)
{
    if (View* v = Find(view))
        v->handled = handled;
}

FAKE_EXPORT void FakeWkeSetCreateFails(bool fails) { State().createFails = fails; }

// An unbound name returns 0 and calls nothing; null arguments become empty strings.
FAKE_EXPORT int FakeWkeCall(wkeWebView view, const char* name, int argc, const wchar_t* const* args)
{
    auto it = State().bound.find(name);
    if (it == State().bound.end())
        return 0;
    ExecState state;
    state.view = view;
    for (int i = 0; i < argc; ++i)
        state.args.emplace_back(args[i] != nullptr ? args[i] : L"");
    // Copying the binding first keeps the call working when the function binds or unbinds names,
    // which would change the map entry.
    const Bound bound = it->second;
    if (bound.fn != nullptr)
        bound.fn(&state);
    else if (bound.fnWithParam != nullptr)
        bound.fnWithParam(&state, bound.param);
    return 1;
}

FAKE_EXPORT bool FakeWkeIsBound(const char* name) { return State().bound.count(name) != 0; }

// The whole log is rebuilt on each call; a null buffer or size 0 only measures, and the full
// length is returned even when the copy is cut short.
FAKE_EXPORT unsigned long FakeWkeCallLog(char* out, unsigned long size)
{
    std::string all;
    for (const std::string& line : State().log)
        all += line + "\n";
    if (out != nullptr && size > 0) {
        const size_t n = std::min<size_t>(all.size(), size - 1);
        std::memcpy(out, all.data(), n);
        out[n] = '\0';
    }
    return static_cast<unsigned long>(all.size());
}

// Only the log is cleared; views and bindings stay.
FAKE_EXPORT void FakeWkeClearCallLog() { State().log.clear(); }
