#pragma once
// What a view may load. No view downloads: a response it cannot show, or
// one its server marks as an attachment, is not loaded, and a download
// WebKit starts anyway is cancelled before it has a file. No frame loads a
// local file. The main frame shows only what the view's navigation callback
// allows, and a page's new window loads nothing that callback refuses.

#include <string>

#include "view.h"

namespace node {

// Decides for the view's WebKit view (connected when it is made).
void ConnectViewPolicy(wkeWebView view);
// Whether the view's navigation callback lets the main frame (or a new
// window) load `uri`; true without a callback, never for a local file.
// `userClicked`: the user clicked a link to it.
bool AllowsNavigation(wkeWebView view, const std::string& uri, bool userClicked);
bool IsLocalFileAddress(const std::string& uri);
// A link the user clicked (a script's click on one is not).
bool IsUserClick(WebKitNavigationAction* action);
// Cancels the context's downloads and runs its web processes in WebKit's
// sandbox, with no folder of the user's added to it: cookies and storage
// belong to WebKit's network process, and whatever a web process could
// write the program might later read. Before the context's first view.
void ConfineContext(WebKitWebContext* context);

} // namespace node
