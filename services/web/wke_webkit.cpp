/*
 * A SOUI control that hosts one engine web view. CreateView makes the view, either when the
 * control is created with the engine already loaded or, through RequestView, after the main
 * window's first frame. The view is registered in a map so page functions can find the control
 * from the engine's view, and DestroyView removes and destroys it. Engine callbacks receive the
 * control as their parameter and turn page events into EventWkeNotify and, for a control with a
 * container, WM_WKE_LOAD_RESULT. A load is timed by counting the container's timeline ticks, and
 * navigation is limited to the account service's own addresses.
 */
#include "web/wke_webkit.h"

#include <unistd.h>

#include <cwctype>
#include <map>
#include <utility>

#include "path/program_folders.h"
#include "soui/backend.h"
#include "time/time_random.h"
#include "web/open_web_address.h"
#include "web/page_address.h"
#include "web/page_functions.h"
#include "web/wke_args.h"
#include "web/wke_call.h"
#include "web/wke_engine.h"
#include "web/wke_storage.h"
#include "win/debug_output.h"
#include "win/message_loop.h"
#include "win/utf8.h"

namespace SOUI {

namespace {

// Engine views and the controls showing them; UI thread only.
std::map<wkeWebView, SWkeWebkit*>& Registry()
{
    static std::map<wkeWebView, SWkeWebkit*> registry;
    return registry;
}

bool IsLocalFileAddress(const std::wstring& url)
{
    static const std::wstring kPrefix = L"file:///";
    if (url.size() < kPrefix.size())
        return false;
    for (std::size_t i = 0; i < kPrefix.size(); ++i)
        if (static_cast<wchar_t>(std::towlower(url[i])) != kPrefix[i])
            return false;
    return true;
}

// Every engine callback is registered with the control as its parameter, so this cast recovers it.
SWkeWebkit* ControlOf(void* param) { return static_cast<SWkeWebkit*>(param); }

} // namespace

// The caption height defaults to 40 in the default layout unit until the caption_height attribute
// replaces it.
SWkeWebkit::SWkeWebkit() : m_captionHeight{40.f, GetDefaultLayoutUnit()}
{
    RegisterEventName(EVT_WKE_NOTIFY, EventWkeNotify::EventName);
}

SWkeWebkit::~SWkeWebkit()
{
    // A control deleted without going through OnDestroy lets go of its view too.
    DestroyView();
}

SWkeWebkit* SWkeWebkit::FromView(wkeWebView view)
{
    auto it = Registry().find(view);
    return it == Registry().end() ? nullptr : it->second;
}

bool SWkeWebkit::Init()
{
    // Unlike EnsureWkeEngine, Init loads without checking, so each call loads the library again.
    if (!LoadWkeEngine())
        return false;
    WkeEnableHighDPISupport();
    // The backend reads the logical DPI as a percentage.
    SetSystemDpiScale(Backend().GetMonitorScale(nullptr));
    return true;
}

void SWkeWebkit::Uninit() { WkeShutdown(); }

float SWkeWebkit::EngineScale() const
{
    // Engine pixels per control pixel. Example: a system scale of 150 and a control scale of 100
    // give 1.5. A control scale of 0 counts as 100.
    return static_cast<float>(SystemDpiScale()) / static_cast<float>(GetScale() > 0 ? GetScale() : 100);
}

CSize SWkeWebkit::GetContentSize()
{
    if (m_view == nullptr)
        return CSize(0, 0);
    const float f = EngineScale();
    // The engine's measurements are divided back into control pixels: 1500 engine pixels at 1.5
    // give 1000, truncated.
    return CSize(static_cast<int>(CallWke(Wke().wkeContentsWidth, m_view) / f),
                 static_cast<int>(CallWke(Wke().wkeContentsHeight, m_view) / f));
}

CSize SWkeWebkit::GetContentSize(int) { return GetContentSize(); }

void SWkeWebkit::StartLoadTimeout()
{
    // Nothing is counted when the time-out is off, the address is empty or the page is a local
    // file. A new load resets the tick count and the stop flag.
    if (!m_timeoutEnabled || m_url.empty() || IsLocalFileAddress(m_url))
        return;
    m_counting = true;
    m_stoppedByTimeout = false;
    m_ticks = 0;
}

void SWkeWebkit::StopLoadTimeout()
{
    m_counting = false;
    m_ticks = 0;
}

void SWkeWebkit::LoadUrl()
{
    if (m_view == nullptr)
        return;
    StartLoadTimeout();
    // Counting starts before the engine is asked to load, so the first tick belongs to this load.
    CallWke(Wke().wkeLoadURLW, m_view, m_url.c_str());
}

void SWkeWebkit::SetUrl(const std::wstring& url)
{
    // With url_changeload on, setting the same address again does nothing; with it off, the page
    // reloads.
    if (m_urlChangeLoad && url == m_url)
        return;
    m_url = url;
    // Before OnCreated the address is only stored, and creation loads it later.
    if (m_view != nullptr)
        LoadUrl();
    else if (m_created)
        RequestView();
}

// The engine loads after the main window's first frame: a view that has a
// page to show before then waits for it, and then loads the engine itself
// if nothing else has.
void SWkeWebkit::RequestView()
{
    // An empty address requests nothing, and a pending request is not made twice.
    if (m_url.empty() || m_viewRequested)
        return;
    m_viewRequested = true;
    // The callback captures the window handle rather than `this`, so a control destroyed before
    // the first frame is found missing and skipped.
    Backend().CallAfterFirstFrame([swnd = GetSwnd()] {
        auto* self = dynamic_cast<SWkeWebkit*>(FindSwnd(swnd));
        if (self == nullptr)
            return;
        self->m_viewRequested = false;
        if (EnsureWkeEngine() && !self->CreateView())
            OutputDebugStringW(L"wkeWebkit: the web engine gave no view\n");
    });
}

void SWkeWebkit::SetUrlChangeLoad(const std::wstring& value)
{
    int n = 0;
    ParseInt(value, n);
    // Any non-zero number turns reloading on the same address off.
    m_urlChangeLoad = n != 0;
}

void SWkeWebkit::SetCorner(const std::wstring& value)
{
    int n = 0;
    ParseInt(value, n);
    m_corner = n;
    // The corner also becomes the window's round attribute: "8" becomes "8,8".
    const std::wstring round = std::to_wstring(n) + L"," + std::to_wstring(n);
    SWindow::SetAttribute(L"round", round, false);
}

void SWkeWebkit::ShowDevTools()
{
    // The engine's developer tools, when installed beside the program.
    std::wstring dir;
    if (m_view == nullptr || !GetModuleDir(dir))
        return;
    const std::string inspector = win::ToUtf8(dir + L"devtools/front_end/inspector.html");
    // The developer tools are shown only when the inspector page is readable beside the program.
    if (::access(inspector.c_str(), R_OK) == 0)
        CallWke(Wke().wkeSetDebugConfig, m_view, "showDevTools", inspector.c_str());
}

void SWkeWebkit::SetHostHandle(HWND host) { CallWke(Wke().wkeSetHandle, m_view, host); }

HRESULT SWkeWebkit::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    // url, url_changeload and caption_height answer S_FALSE and corner answers S_OK. An unparsable
    // caption height answers E_INVALIDARG and keeps the old height. Any other name goes to
    // SWindow.
    const std::wstring key = ToLower(name);
    if (key == L"url") {
        SetUrl(value);
        return S_FALSE;
    }
    if (key == L"url_changeload") {
        SetUrlChangeLoad(value);
        return S_FALSE;
    }
    if (key == L"corner") {
        SetCorner(value);
        return S_OK;
    }
    if (key == L"caption_height") {
        SLayoutSize size;
        if (!SLayoutSize::Parse(value, size))
            return E_INVALIDARG;
        m_captionHeight = size;
        return S_FALSE;
    }
    return SWindow::SetAttribute(name, value, loading);
}

void SWkeWebkit::OnCreated()
{
    SWindow::OnCreated();
    m_created = true;
    // Without the engine the view waits for the first frame; with it the view is made at once.
    if (!IsWkeEngineLoaded()) {
        RequestView();
        return;
    }
    if (!CreateView())
        OutputDebugStringW(L"wkeWebkit: the web engine gave no view\n");
}

bool SWkeWebkit::CreateView()
{
    if (m_view != nullptr)
        return true;
    const WkeApi& wke = Wke();
    m_view = CallWke(wke.wkeCreateWebView);
    if (m_view == nullptr)
        return false;
    CallWke(wke.wkeSetTransparent, m_view, true);
    // The control is registered before the callbacks and the load, so page functions called during
    // the first load find it.
    Registry()[m_view] = this;
    if (m_container != nullptr)
        m_onTimeline = m_container->RegisterTimelineHandler(this);
    CallWke(wke.wkeSetNavigationToNewWindowEnable, m_view, false);
    // Each callback gets this control as its parameter and recovers it through ControlOf.
    CallWke(wke.wkeOnLoadUrlFail, m_view, reinterpret_cast<wkeCallback>(&OnEngineLoadUrlFail), this);
    CallWke(wke.wkeOnLoadingFinish, m_view, reinterpret_cast<wkeCallback>(&OnEngineLoadingFinish), this);
    CallWke(wke.wkeOnCreateView, m_view, reinterpret_cast<wkeCallback>(&OnEngineCreateView), this);
    CallWke(wke.wkeOnPaintUpdated, m_view, reinterpret_cast<wkeCallback>(&OnEnginePaintUpdated), this);
    CallWke(wke.wkeOnLoadUrlBegin, m_view, reinterpret_cast<wkeCallback>(&OnEngineLoadUrlBegin), this);
    CallWke(wke.wkeOnLoadUrlEnd, m_view, reinterpret_cast<wkeCallback>(&OnEngineLoadUrlEnd), this);
    CallWke(wke.wkeOnURLChanged, m_view, reinterpret_cast<wkeCallback>(&OnEngineUrlChanged), this);
    CallWke(wke.wkeOnNavigation, m_view, reinterpret_cast<wkeCallback>(&OnEngineNavigation), this);
    // Cookies and local storage live in the user's own folder, each in its
    // own file; without that folder the engine keeps them for the session.
    if (PrepareWkeStorage()) {
        CallWke(wke.wkeSetCookieJarFullPath, m_view, WkeCookieJarPath().c_str());
        CallWke(wke.wkeSetLocalStorageFullPath, m_view, WkeLocalStoragePath().c_str());
    }
    // The background colour goes to the engine in ARGB order (WkeArgbFromColor).
    const wkeViewSettings settings{0, WkeArgbFromColor(m_colorBkgnd)};
    CallWke(wke.wkeSetViewSettings, m_view, &settings);
    // Loads the address set before creation, with its time-out started.
    LoadUrl();
    SWindow::SetAttribute(L"focusable", L"1", false);
    return true;
}

void SWkeWebkit::OnDestroy()
{
    DestroyView();
    SWindow::OnDestroy();
}

void SWkeWebkit::DestroyView()
{
    // Off the host's timeline first: the host may tick on without this control.
    if (m_onTimeline && m_container != nullptr)
        m_container->UnregisterTimelineHandler(this);
    m_onTimeline = false;
    if (m_view == nullptr)
        return;
    // The control leaves the registry before the engine destroys the view, so FromView finds no
    // control for a destroyed view.
    Registry().erase(m_view);
    CallWke(Wke().wkeSetHandle, m_view, static_cast<HWND>(nullptr));
    CallWke(Wke().wkeDestroyWebView, m_view);
    // A later DestroyView, such as the destructor's after OnDestroy, stops at the null check.
    m_view = nullptr;
}

void SWkeWebkit::Notify(int code)
{
    EventWkeNotify evt(this);
    evt.nCode = code;
    FireEvent(evt);
}

void SWkeWebkit::PostLoadResult(int result)
{
    // Only a control with a container reports a result. lParam carries the control itself.
    if (m_container != nullptr)
        PostMessageW(m_container->GetHostHwnd(), WM_WKE_LOAD_RESULT, static_cast<WPARAM>(result),
                     reinterpret_cast<LPARAM>(this));
}

void SWkeWebkit::OnLoadTimeoutTick()
{
    if (m_view == nullptr || !m_timeoutEnabled || !m_counting || m_url.empty())
        return;
    // Each counted tick writes a debug line with the local time and the address without its
    // private parts.
    const std::wstring line = FormatLocalTime(L"%.4d%.2d%.2d %.2d-%.2d-%.2d.%.3d") +
                              L" SOUI::SWkeWebkit::UrlOverTimeCounterRun," + AddressForLog(m_url) + L"\r\n";
    OutputDebugStringW(line.c_str());
    ++m_ticks;
    // The elapsed time is taken as ticks times the timeline's frame length, and the load stops
    // once that reaches kLoadTimeoutMs.
    if (m_ticks * kTimelineFrameMs < kLoadTimeoutMs)
        return;
    // Set before wkeStopLoading, so the fail or finish callback that the stop may bring is
    // swallowed and not reported a second time.
    m_stoppedByTimeout = true;
    CallWke(Wke().wkeStopLoading, m_view);
    PostLoadResult(WKE_LOAD_TIMEOUT);
    Notify(WKE_NOTIFY_TIMEOUT);
    StopLoadTimeout();
}

void SWkeWebkit::OnEngineLoadUrlFail(wkeWebView, void* param)
{
    SWkeWebkit* self = ControlOf(param);
    // The failure the time-out's own stop causes was reported already.
    if (std::exchange(self->m_stoppedByTimeout, false))
        return;
    // A real failure stops the count and reports WKE_LOAD_FAILED to the container and the event's
    // listeners.
    self->StopLoadTimeout();
    self->PostLoadResult(WKE_LOAD_FAILED);
    self->Notify(WKE_NOTIFY_LOAD_URL_FAIL);
}

void SWkeWebkit::OnEngineLoadingFinish(wkeWebView view, void* param)
{
    SWkeWebkit* self = ControlOf(param);
    if (std::exchange(self->m_stoppedByTimeout, false))
        return;
    self->StopLoadTimeout();
    // A finish that did not succeed posts and fires nothing here.
    if (!CallWke(Wke().wkeIsLoadingSucceeded, view))
        return;
    self->PostLoadResult(0);
    self->Notify(WKE_NOTIFY_LOAD_FINISHED);
}

wkeWebView SWkeWebkit::OnEngineCreateView(wkeWebView view, void* param)
{
    // The navigation stays in this view: the page never opens windows.
    ControlOf(param)->Notify(WKE_NOTIFY_CREATE_VIEW);
    return view;
}

void SWkeWebkit::OnEnginePaintUpdated(wkeWebView, void* param)
{
    SWkeWebkit* self = ControlOf(param);
    // Every engine paint update asks the control to repaint.
    self->Invalidate();
    self->Notify(WKE_NOTIFY_PAINT);
}

bool SWkeWebkit::OnEngineLoadUrlBegin(wkeWebView, void* param)
{
    ControlOf(param)->Notify(WKE_NOTIFY_LOAD_URL_BEGIN);
    // The begin is only reported; false is returned to the engine every time.
    return false;
}

void SWkeWebkit::OnEngineLoadUrlEnd(wkeWebView, void* param) { ControlOf(param)->Notify(WKE_NOTIFY_LOAD_URL_END); }

void SWkeWebkit::OnEngineUrlChanged(wkeWebView, void* param) { ControlOf(param)->Notify(WKE_NOTIFY_URL_CHANGED); }

// The page shows only the account service's own pages. A link to anywhere
// else that the user clicked opens in the desktop's browser instead, as a
// page function would open it (one press, one address).
bool SWkeWebkit::OnEngineNavigation(wkeWebView, void* param, wkeNavigationType type, wkeString url)
{
    const std::wstring address = WkeText(url);
    // true lets the engine go on; every other address is refused with false.
    if (IsServiceAddress(address))
        return true;
    const std::wstring line = L"wkeWebkit: not the service's page, not shown: " + AddressForLog(address) + L"\n";
    OutputDebugStringW(line.c_str());
    // Only a clicked link opens in the browser, and only with an unused press. Other navigation
    // types are only refused and logged.
    if (type == WKE_NAVIGATION_TYPE_LINKCLICK)
        page_functions::OpenForPage(ControlOf(param), address);
    return false;
}

unsigned int WkeArgbFromColor(COLORREF color)
{
    // COLORREF keeps red in the low byte, and the engine wants 0xAARRGGBB. Example: RGB(255,0,0) =
    // 0x000000FF gives 0x00FF0000. The top byte passes through as alpha.
    const unsigned int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF, a = (color >> 24) & 0xFF;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

} // namespace SOUI
