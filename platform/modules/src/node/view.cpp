// Making, configuring and destroying views, and loading pages in them.

#include "view.h"

#include <algorithm>
#include <map>
#include <vector>

#include "exports.h"
#include "js_bridge.h"
#include "policy.h"
#include "storage.h"
#include "win/utf8.h"

namespace node {
namespace {

std::map<std::uint64_t, wkeWebView>& Views()
{
    static std::map<std::uint64_t, wkeWebView> views;
    return views;
}

// Records of destroyed views are kept (without their windows): a handle the
// program still holds never names a view made later at the same address.
std::vector<wkeWebView>& Retired()
{
    static std::vector<wkeWebView> retired;
    return retired;
}

std::uint64_t NextId()
{
    static std::uint64_t last = 0;
    return ++last;
}

GdkRGBA FromArgb(unsigned argb)
{
    return GdkRGBA{((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                   ((argb >> 24) & 0xFF) / 255.0};
}

// GTK's size for the engine's: rounded up, so that no device pixel of the
// control is left without the page.
void SizeWindow(wkeWebView view)
{
    const int factor = PixelFactor(view);
    const int width = (view->width + factor - 1) / factor;
    const int height = (view->height + factor - 1) / factor;
    gtk_widget_set_size_request(view->window, width, height);
    gtk_window_resize(GTK_WINDOW(view->window), width, height);
}

void OnScaleFactor(GObject*, GParamSpec*, gpointer data) { SizeWindow(static_cast<wkeWebView>(data)); }

void SetCallback(ViewCallback& slot, wkeCallback fn, void* param)
{
    slot.fn = fn;
    slot.param = param;
}

} // namespace

int PixelFactor(wkeWebView view)
{
    return view->window != nullptr ? std::max(1, gtk_widget_get_scale_factor(view->window)) : 1;
}

wkeWebView FindView(std::uint64_t id)
{
    auto it = Views().find(id);
    return it == Views().end() ? nullptr : it->second;
}

// By address: a handle the caller still holds may be to a destroyed view.
bool IsLiveView(wkeWebView view)
{
    for (const auto& [id, live] : Views()) {
        if (live == view)
            return view != nullptr;
    }
    return false;
}

void ForEachView(const std::function<void(wkeWebView)>& visit)
{
    for (const auto& [id, view] : Views())
        visit(view);
}

WebKitWebView* EnsureWeb(wkeWebView view)
{
    if (view->web != nullptr)
        return view->web;
    WebKitWebContext* context = ContextFor(view->cookiePath, view->storagePath);
    view->web = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", view->content, nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(view->web);
    // Composited drawing (WebKit's default) is kept: drawn without it, a
    // transparent page keeps what the previous page left behind.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
    webkit_settings_set_enable_developer_extras(settings, view->developerExtras);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
    webkit_web_view_set_background_color(view->web, &view->background);
    gtk_container_add(GTK_CONTAINER(view->window), GTK_WIDGET(view->web));
    gtk_widget_set_can_focus(GTK_WIDGET(view->web), TRUE);
    gtk_widget_show(GTK_WIDGET(view->web));
    ConnectViewSignals(view);
    return view->web;
}

void LoadAddress(wkeWebView view, const std::string& uri)
{
    WebKitWebView* web = EnsureWeb(view);
    view->programLoadPending = true;
    webkit_web_view_load_uri(web, uri.c_str());
}

// Nothing WebKit emits from here on reaches the view.
void Detach(wkeWebView view)
{
    Views().erase(view->id);
    if (view->web != nullptr)
        g_signal_handlers_disconnect_matched(view->web, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, view);
    g_signal_handlers_disconnect_matched(view->window, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, view);
}

void Release(wkeWebView view)
{
    if (view->web != nullptr)
        webkit_web_view_stop_loading(view->web);
    gtk_widget_destroy(view->window);
    g_object_unref(view->window);
    ForgetBindings(view);
    g_object_unref(view->content);
    if (view->pixelsCopy != nullptr)
        cairo_surface_destroy(view->pixelsCopy);
    // Only the bare record stays.
    *view = wkeWebViewImpl{};
    Retired().push_back(view);
}

// At shutdown no callback is running: the views go at once.
void DestroyAllViews()
{
    while (!Views().empty()) {
        wkeWebView view = Views().begin()->second;
        Detach(view);
        Release(view);
    }
}

} // namespace node

using namespace node;

NODE_EXPORT wkeWebView wkeCreateWebView()
{
    // Without a display (GTK not running) there are no views.
    if (gdk_display_get_default() == nullptr)
        return nullptr;
    auto* view = new wkeWebViewImpl;
    view->id = NextId();
    view->window = gtk_offscreen_window_new();
    g_object_ref_sink(view->window);
    // The page paints everything, with alpha where it is transparent.
    gtk_widget_set_app_paintable(view->window, TRUE);
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(view->window)))
        gtk_widget_set_visual(view->window, rgba);
    view->content = webkit_user_content_manager_new();
    AddBindingsTo(view);
    SizeWindow(view);
    g_signal_connect(view->window, "notify::scale-factor", G_CALLBACK(OnScaleFactor), view);
    gtk_widget_show(view->window);
    Views()[view->id] = view;
    return view;
}

// A callback of the view (or WebKit's emission around it) may still be on
// the stack: the view leaves the live set at once, and its windows and
// record go once the loop is idle.
NODE_EXPORT void wkeDestroyWebView(wkeWebView view)
{
    if (!IsLiveView(view))
        return;
    Detach(view);
    g_idle_add_full(
        G_PRIORITY_HIGH_IDLE,
        [](gpointer record) {
            Release(static_cast<wkeWebView>(record));
            return G_SOURCE_REMOVE;
        },
        view, nullptr);
}

NODE_EXPORT void wkeSetHandle(wkeWebView view, HWND window)
{
    if (IsLiveView(view))
        view->handle = window;
}

NODE_EXPORT void wkeSetTransparent(wkeWebView view, bool transparent)
{
    if (!IsLiveView(view))
        return;
    view->background = transparent ? GdkRGBA{0, 0, 0, 0} : GdkRGBA{1, 1, 1, 1};
    if (view->web != nullptr)
        webkit_web_view_set_background_color(view->web, &view->background);
}

NODE_EXPORT void wkeSetViewSettings(wkeWebView view, const wkeViewSettings* settings)
{
    if (!IsLiveView(view) || settings == nullptr)
        return;
    view->background = FromArgb(settings->bgColor);
    if (view->web != nullptr)
        webkit_web_view_set_background_color(view->web, &view->background);
}

NODE_EXPORT void wkeSetNavigationToNewWindowEnable(wkeWebView view, bool enable)
{
    if (IsLiveView(view))
        view->newWindowEnabled = enable;
}

// Both take effect when the WebKit view is made (at the first load).
NODE_EXPORT void wkeSetCookieJarFullPath(wkeWebView view, const wchar_t* path)
{
    if (IsLiveView(view) && view->web == nullptr)
        view->cookiePath = win::ToUtf8(path);
}

NODE_EXPORT void wkeSetLocalStorageFullPath(wkeWebView view, const wchar_t* path)
{
    if (IsLiveView(view) && view->web == nullptr)
        view->storagePath = win::ToUtf8(path);
}

NODE_EXPORT void wkeOnLoadUrlFail(wkeWebView view, wkeCallback fn, void* param)
{
    if (IsLiveView(view))
        SetCallback(view->onLoadUrlFail, fn, param);
}

NODE_EXPORT void wkeOnLoadingFinish(wkeWebView view, wkeCallback fn, void* param)
{
    if (IsLiveView(view))
        SetCallback(view->onLoadingFinish, fn, param);
}

NODE_EXPORT void wkeOnCreateView(wkeWebView view, wkeCallback fn, void* param)
{
    if (IsLiveView(view))
        SetCallback(view->onCreateView, fn, param);
}

NODE_EXPORT void wkeOnPaintUpdated(wkeWebView view, wkeCallback fn, void* param)
{
    if (IsLiveView(view))
        SetCallback(view->onPaintUpdated, fn, param);
}

NODE_EXPORT void wkeOnLoadUrlBegin(wkeWebView view, wkeCallback fn, void* param)
{
    if (IsLiveView(view))
        SetCallback(view->onLoadUrlBegin, fn, param);
}

NODE_EXPORT void wkeOnLoadUrlEnd(wkeWebView view, wkeCallback fn, void* param)
{
    if (IsLiveView(view))
        SetCallback(view->onLoadUrlEnd, fn, param);
}

NODE_EXPORT void wkeOnURLChanged(wkeWebView view, wkeCallback fn, void* param)
{
    if (IsLiveView(view))
        SetCallback(view->onUrlChanged, fn, param);
}

NODE_EXPORT void wkeOnNavigation(wkeWebView view, wkeCallback fn, void* param)
{
    if (IsLiveView(view))
        SetCallback(view->onNavigation, fn, param);
}

// An empty address loads nothing and reports nothing: the view keeps what
// it shows.
NODE_EXPORT void wkeLoadURLW(wkeWebView view, const wchar_t* url)
{
    if (!IsLiveView(view) || url == nullptr || *url == 0)
        return;
    const std::string address = win::ToUtf8(url);
    EnsureWeb(view);
    // No view shows a local file; the program hears of it as a failed load.
    if (IsLocalFileAddress(address)) {
        ReportRefusedLoad(view);
        return;
    }
    LoadAddress(view, address);
}

NODE_EXPORT const char* wkeGetURL(wkeWebView view)
{
    if (!IsLiveView(view) || view->web == nullptr)
        return "";
    const char* uri = webkit_web_view_get_uri(view->web);
    view->urlAnswer = uri != nullptr ? uri : "";
    return view->urlAnswer.c_str();
}

NODE_EXPORT void wkeStopLoading(wkeWebView view)
{
    if (!IsLiveView(view) || view->web == nullptr || !webkit_web_view_is_loading(view->web))
        return;
    view->stopRequested = true;
    webkit_web_view_stop_loading(view->web);
}

NODE_EXPORT bool wkeIsLoadingSucceeded(wkeWebView view) { return IsLiveView(view) && view->loadSucceeded; }

NODE_EXPORT void wkeResize(wkeWebView view, int width, int height)
{
    if (!IsLiveView(view))
        return;
    view->width = width > 0 ? width : 1;
    view->height = height > 0 ? height : 1;
    SizeWindow(view);
}

NODE_EXPORT int wkeContentsWidth(wkeWebView view) { return IsLiveView(view) ? view->contentsWidth : 0; }

NODE_EXPORT int wkeContentsHeight(wkeWebView view) { return IsLiveView(view) ? view->contentsHeight : 0; }

// "showDevTools" turns on the page inspector (opened from the page's context
// menu); the inspector's own files come with WebKit, so the path is unused.
NODE_EXPORT void wkeSetDebugConfig(wkeWebView view, const char* name, const char*)
{
    if (!IsLiveView(view) || name == nullptr || std::string(name) != "showDevTools")
        return;
    view->developerExtras = true;
    if (view->web != nullptr)
        webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(view->web), TRUE);
}

// The engine's strings (the navigation callback's address) are wide texts.
NODE_EXPORT const wchar_t* wkeToStringW(wkeString text)
{
    return text != nullptr ? static_cast<const wchar_t*>(text) : L"";
}
