#pragma once
// What a view may load. No view downloads: a response it cannot show, or
// one its server marks as an attachment, is not loaded, and a download
// WebKit starts anyway is cancelled before it has a file. No frame loads a
// local file. The main frame shows only what the view's navigation callback
// allows, and a page's new window loads nothing that callback refuses. The
// main frame follows a page's navigation, and a page opens a window, only
// when the user, a reload, or the page's own origin started it: a frame of
// another site does not choose what the view shows.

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
// The user, the document the main frame shows or a frame of its origin
// started the action (a new window): never a frame of another site alone.
bool PageOrUserStarted(wkeWebView view, WebKitNavigationAction* action);
// The main frame now shows the document at `uri`.
void NoteShownDocument(wkeWebView view, const char* uri);
// Cancels the context's downloads and runs its web processes in WebKit's
// sandbox, with no folder of the user's added to it: cookies and storage
// belong to WebKit's network process, and whatever a web process could
// write the program might later read. Before the context's first view.
void ConfineContext(WebKitWebContext* context);

} // namespace node
