#include "policy.h"

#include <fstream>

#include "win/utf8.h"

namespace node {
namespace {

// A disposition other than "inline" (also one that does not parse) would
// have WebKit save the response as a file.
bool IsAttachment(WebKitURIResponse* response)
{
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    if (headers == nullptr || soup_message_headers_get_one(headers, "Content-Disposition") == nullptr)
        return false;
    char* disposition = nullptr;
    const bool parsed = soup_message_headers_get_content_disposition(headers, &disposition, nullptr);
    const bool inlined = parsed && disposition != nullptr && g_ascii_strcasecmp(disposition, "inline") == 0;
    g_free(disposition);
    return !inlined;
}

// The network origin (scheme, host, port) of an address; "" for one that
// has none (a local file, a data address, about:blank) and matches nothing.
std::string OriginOf(const char* uri)
{
    if (uri == nullptr)
        return {};
    GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
    if (parsed == nullptr)
        return {};
    std::string origin;
    const char* scheme = g_uri_get_scheme(parsed);
    const char* host = g_uri_get_host(parsed);
    const bool https = scheme != nullptr && g_ascii_strcasecmp(scheme, "https") == 0;
    if ((https || (scheme != nullptr && g_ascii_strcasecmp(scheme, "http") == 0)) && host != nullptr && *host != 0) {
        const int port = g_uri_get_port(parsed);
        char* lowerHost = g_ascii_strdown(host, -1);
        origin = std::string(https ? "https://" : "http://") + lowerHost + ":" +
                 std::to_string(port > 0 ? port : (https ? 443 : 80));
        g_free(lowerHost);
    }
    g_uri_unref(parsed);
    return origin;
}

const char* Referrer(WebKitURIRequest* request)
{
    SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
    return headers != nullptr ? soup_message_headers_get_one(headers, "Referer") : nullptr;
}

// The request was made by the document the main frame shows, or by a frame
// of its origin: WebKit names the document that started a navigation in its
// referrer. A request without one cannot be traced to the page.
bool FromShownOrigin(wkeWebView view, WebKitURIRequest* request)
{
    return !view->shownOrigin.empty() && OriginOf(Referrer(request)) == view->shownOrigin;
}

wkeWebViewImpl::NavigationStart StartOf(wkeWebView view, const std::string& uri)
{
    auto it = view->navigationStarts.find(uri);
    return it != view->navigationStarts.end() ? it->second : wkeWebViewImpl::NavigationStart{};
}

// The main frame's next document, judged by its response. WebKit names no
// frame that started a navigation, so one the page's own origin did not
// start (a frame of another site setting top.location) needs the user.
bool MayShowDocument(wkeWebView view, WebKitResponsePolicyDecision* decision)
{
    WebKitURIRequest* request = webkit_response_policy_decision_get_request(decision);
    return view->programLoad || StartOf(view, webkit_uri_request_get_uri(request)).userOrReload ||
           FromShownOrigin(view, request);
}

gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
{
    auto* view = static_cast<wkeWebView>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        auto* responseDecision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        WebKitURIResponse* response = webkit_response_policy_decision_get_response(responseDecision);
        const bool mainFrame = webkit_response_policy_decision_is_main_frame_main_resource(responseDecision);
        bool allowed =
            webkit_response_policy_decision_is_mime_type_supported(responseDecision) && !IsAttachment(response);
        if (mainFrame) {
            const std::string uri = webkit_uri_response_get_uri(response);
            allowed = allowed && MayShowDocument(view, responseDecision) &&
                      AllowsNavigation(view, uri, StartOf(view, uri).userClicked);
            view->navigationStarts.clear();
            view->refusedNavigation = !allowed;
        }
        if (allowed)
            webkit_policy_decision_use(decision);
        else
            webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    // A navigation of any frame, or a new window's: the main frame's document
    // is judged by its response, as only then is the frame known.
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const std::string uri = webkit_uri_request_get_uri(request);
    if (IsLocalFileAddress(uri)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    const bool userOrReload = webkit_navigation_action_is_user_gesture(action) ||
                              webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_RELOAD;
    // Only the page and its own frames load pages of the page's origin
    // without the user: another site's frame sending the main frame to one
    // is refused before anything is asked of the server. (A redirect goes on
    // with what its first request was allowed.)
    const bool programLoad = view->programLoadPending && Referrer(request) == nullptr;
    if (!userOrReload && !programLoad && !webkit_navigation_action_is_redirect(action) &&
        !FromShownOrigin(view, request) && !view->shownOrigin.empty() && OriginOf(uri.c_str()) == view->shownOrigin) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (view->navigationStarts.size() > 64)
        view->navigationStarts.clear();
    view->navigationStarts[uri] = {IsUserClick(action), userOrReload};
    return FALSE; // WebKit's own answer: load it, or ask for a new window
}

gboolean OnDecideDestination(WebKitDownload* download, gchar*, gpointer)
{
    webkit_download_cancel(download);
    return TRUE;
}

void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer)
{
    webkit_download_set_allow_overwrite(download, FALSE);
    g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), nullptr);
    webkit_download_cancel(download);
}

// The value of a kernel setting, -1 when it is not there.
long KernelSetting(const char* path)
{
    std::ifstream file(path);
    long value = -1;
    return file >> value ? value : -1;
}

// WebKit's sandbox is bubblewrap in user namespaces of its own; where the
// kernel forbids them no web process could start.
bool UserNamespacesAllowed()
{
    return KernelSetting("/proc/sys/kernel/unprivileged_userns_clone") != 0 &&
           KernelSetting("/proc/sys/user/max_user_namespaces") != 0;
}

} // namespace

bool PageOrUserStarted(wkeWebView view, WebKitNavigationAction* action)
{
    return webkit_navigation_action_is_user_gesture(action) ||
           FromShownOrigin(view, webkit_navigation_action_get_request(action));
}

void NoteShownDocument(wkeWebView view, const char* uri) { view->shownOrigin = OriginOf(uri); }

bool IsUserClick(WebKitNavigationAction* action)
{
    return webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
           webkit_navigation_action_is_user_gesture(action);
}

bool IsLocalFileAddress(const std::string& uri)
{
    const char* scheme = g_uri_peek_scheme(uri.c_str());
    return scheme != nullptr && std::string(scheme) == "file";
}

bool AllowsNavigation(wkeWebView view, const std::string& uri, bool userClicked)
{
    if (IsLocalFileAddress(uri))
        return false;
    if (view->onNavigation.fn == nullptr)
        return true;
    std::wstring text = win::FromUtf8(uri);
    const auto callback = reinterpret_cast<wkeNavigationCallback>(view->onNavigation.fn);
    return callback(view, view->onNavigation.param,
                    userClicked ? WKE_NAVIGATION_TYPE_LINKCLICK : WKE_NAVIGATION_TYPE_OTHER, text.data());
}

void ConnectViewPolicy(wkeWebView view)
{
    g_signal_connect(view->web, "decide-policy", G_CALLBACK(OnDecidePolicy), view);
}

void ConfineContext(WebKitWebContext* context)
{
    g_signal_connect(context, "download-started", G_CALLBACK(OnDownloadStarted), nullptr);
    if (!UserNamespacesAllowed()) {
        g_message("web engine: the kernel allows no user namespaces; web pages run without WebKit's sandbox");
        return;
    }
    webkit_web_context_set_sandbox_enabled(context, TRUE);
}

} // namespace node
