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

bool WasClickedByUser(wkeWebView view, const std::string& uri)
{
    auto it = view->userClickedAddresses.find(uri);
    return it != view->userClickedAddresses.end() && it->second;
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
            allowed = allowed && AllowsNavigation(view, uri, WasClickedByUser(view, uri));
            view->userClickedAddresses.clear();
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
    const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (IsLocalFileAddress(uri)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (view->userClickedAddresses.size() > 64)
        view->userClickedAddresses.clear();
    view->userClickedAddresses[uri] = IsUserClick(action);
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
