// What WebKit reports of a view, turned into the view's callbacks. Each
// callback may destroy the view: nothing touches it after one unless it is
// still live.

#include <memory>
#include <utility>

#include "policy.h"
#include "view.h"

namespace node {
namespace {

void Fire(wkeWebView view, const ViewCallback& slot)
{
    if (slot.fn != nullptr)
        reinterpret_cast<wkeViewCallback>(slot.fn)(view, slot.param);
}

// The main resource's HTTP status, 0 when it has none (not HTTP).
unsigned MainStatus(WebKitWebView* web)
{
    WebKitWebResource* main = webkit_web_view_get_main_resource(web);
    WebKitURIResponse* response = main != nullptr ? webkit_web_resource_get_response(main) : nullptr;
    return response != nullptr ? webkit_uri_response_get_status_code(response) : 0;
}

int IntAt(JSCValue* array, unsigned index)
{
    JSCValue* item = jsc_value_object_get_property_at_index(array, index);
    const int value = jsc_value_is_number(item) ? jsc_value_to_int32(item) : 0;
    g_object_unref(item);
    return value;
}

struct PendingFinish {
    std::uint64_t viewId;
    unsigned generation;
};

// The document's size, asked of the page before the finish is reported, so
// that the size is right inside the finish callback.
constexpr const char* kContentSizeScript =
    "(function(){var d=document.documentElement,b=document.body;"
    "return [Math.max(d?d.scrollWidth:0,b?b.scrollWidth:0),Math.max(d?d.scrollHeight:0,b?b.scrollHeight:0)];})()";

void OnContentSize(GObject* source, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<PendingFinish> pending(static_cast<PendingFinish*>(data));
    JSCValue* size = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
    wkeWebView view = FindView(pending->viewId);
    if (view != nullptr && view->loadGeneration == pending->generation) {
        if (size != nullptr && jsc_value_is_array(size)) {
            const int factor = PixelFactor(view);
            view->contentsWidth = IntAt(size, 0) * factor;
            view->contentsHeight = IntAt(size, 1) * factor;
        }
        view->loadSucceeded = true;
        Fire(view, view->onLoadingFinish);
    }
    if (size != nullptr)
        g_object_unref(size);
}

void FailLoad(wkeWebView view)
{
    view->loadFailed = true;
    view->loadSucceeded = false;
    Fire(view, view->onLoadUrlFail);
}

void OnLoadChanged(WebKitWebView* web, WebKitLoadEvent event, gpointer data)
{
    auto* view = static_cast<wkeWebView>(data);
    switch (event) {
    case WEBKIT_LOAD_STARTED:
        ++view->loadGeneration;
        view->succeededBeforeLoad = view->loadSucceeded;
        view->loadFailed = false;
        view->loadSucceeded = false;
        view->replacedByNewLoad = false;
        view->refusedNavigation = false;
        view->programLoad = std::exchange(view->programLoadPending, false);
        break;
    case WEBKIT_LOAD_COMMITTED:
        view->committedOnce = true;
        NoteShownDocument(view, webkit_web_view_get_uri(web));
        break;
    case WEBKIT_LOAD_FINISHED: {
        view->stopRequested = false;
        if (view->replacedByNewLoad) {
            view->replacedByNewLoad = false;
            return;
        }
        if (!view->loadFailed && MainStatus(web) >= 400) {
            // The server answered with an error page: the load failed.
            FailLoad(view);
            if (!IsLiveView(view))
                return;
        }
        if (view->loadFailed) {
            Fire(view, view->onLoadingFinish);
            return;
        }
        webkit_web_view_evaluate_javascript(web, kContentSizeScript, -1, nullptr, nullptr, nullptr, OnContentSize,
                                            new PendingFinish{view->id, view->loadGeneration});
        break;
    }
    default:
        break;
    }
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data)
{
    auto* view = static_cast<wkeWebView>(data);
    // A page's navigation that the policy refused leaves the page shown as
    // it was: nothing is reported. The program's own loads always report.
    if (view->refusedNavigation && view->committedOnce && !view->programLoad) {
        view->replacedByNewLoad = true;
        view->loadSucceeded = view->succeededBeforeLoad;
        return TRUE;
    }
    // A load that another load replaced is not a failure: the new one reports.
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) && !view->stopRequested) {
        view->replacedByNewLoad = true;
        return TRUE;
    }
    FailLoad(view);
    // TRUE: no error page of WebKit's own, whose load would report success.
    return TRUE;
}

// A web process that ends mid-load would leave the load unanswered.
void OnWebProcessTerminated(WebKitWebView* web, WebKitWebProcessTerminationReason, gpointer data)
{
    auto* view = static_cast<wkeWebView>(data);
    if (!webkit_web_view_is_loading(web))
        return;
    ++view->loadGeneration; // a pending size answer no longer counts
    FailLoad(view);
    if (IsLiveView(view))
        Fire(view, view->onLoadingFinish);
}

void OnResourceFinished(WebKitWebResource* resource, gpointer data)
{
    g_signal_handlers_disconnect_by_func(resource, reinterpret_cast<gpointer>(OnResourceFinished), data);
    if (wkeWebView view = FindView(GPOINTER_TO_SIZE(data)))
        Fire(view, view->onLoadUrlEnd);
}

// The begin callback's answer is not used: a request cannot be taken over.
void OnResourceStarted(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*, gpointer data)
{
    auto* view = static_cast<wkeWebView>(data);
    g_signal_connect(resource, "finished", G_CALLBACK(OnResourceFinished), GSIZE_TO_POINTER(view->id));
    if (view->onLoadUrlBegin.fn != nullptr)
        (void)reinterpret_cast<wkeLoadUrlBeginCallback>(view->onLoadUrlBegin.fn)(view, view->onLoadUrlBegin.param);
}

void OnUriChanged(GObject*, GParamSpec*, gpointer data)
{
    auto* view = static_cast<wkeWebView>(data);
    Fire(view, view->onUrlChanged);
}

// A page asks for a new window: an address the navigation callback allows,
// asked for by the user or the page's own origin, goes to the view the
// create-view callback answers, else (new windows off) to this view; any
// other loads nowhere.
GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data)
{
    auto* view = static_cast<wkeWebView>(data);
    const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri.empty() || !PageOrUserStarted(view, action) || !AllowsNavigation(view, uri, IsUserClick(action)) ||
        !IsLiveView(view))
        return nullptr;
    wkeWebView target = view->newWindowEnabled ? nullptr : view;
    if (view->onCreateView.fn != nullptr)
        target = reinterpret_cast<wkeCreateViewCallback>(view->onCreateView.fn)(view, view->onCreateView.param);
    if (IsLiveView(target))
        LoadAddress(target, uri);
    return nullptr;
}

gboolean OnDamage(GtkWidget*, GdkEvent*, gpointer data)
{
    auto* view = static_cast<wkeWebView>(data);
    Fire(view, view->onPaintUpdated);
    return FALSE;
}

void OnMouseTarget(WebKitWebView*, WebKitHitTestResult* hit, guint, gpointer data)
{
    auto* view = static_cast<wkeWebView>(data);
    if (webkit_hit_test_result_context_is_link(hit))
        view->cursorKind = 2; // hand
    else if (webkit_hit_test_result_context_is_editable(hit))
        view->cursorKind = 3; // I-beam
    else
        view->cursorKind = 0; // arrow
}

} // namespace

void ConnectViewSignals(wkeWebView view)
{
    g_signal_connect(view->web, "load-changed", G_CALLBACK(OnLoadChanged), view);
    g_signal_connect(view->web, "load-failed", G_CALLBACK(OnLoadFailed), view);
    g_signal_connect(view->web, "web-process-terminated", G_CALLBACK(OnWebProcessTerminated), view);
    g_signal_connect(view->web, "resource-load-started", G_CALLBACK(OnResourceStarted), view);
    g_signal_connect(view->web, "notify::uri", G_CALLBACK(OnUriChanged), view);
    g_signal_connect(view->web, "create", G_CALLBACK(OnCreate), view);
    g_signal_connect(view->web, "mouse-target-changed", G_CALLBACK(OnMouseTarget), view);
    g_signal_connect(view->window, "damage-event", G_CALLBACK(OnDamage), view);
    ConnectViewPolicy(view);
}

void ReportRefusedLoad(wkeWebView view)
{
    g_idle_add(
        [](gpointer id) {
            if (wkeWebView live = FindView(GPOINTER_TO_SIZE(id))) {
                ++live->loadGeneration; // a pending size answer no longer counts
                FailLoad(live);
                if (IsLiveView(live))
                    Fire(live, live->onLoadingFinish);
            }
            return G_SOURCE_REMOVE;
        },
        GSIZE_TO_POINTER(view->id));
}

} // namespace node
