#pragma once
// One page view of the engine: an off-screen GTK window holding a WebKit
// view. The WebKit view itself is made on first use (a load, a script, an
// event), once the caller has said where its cookies and storage live, as
// WebKit fixes a view's data folders when it is made.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "modules/wke_api.h"

struct ViewCallback {
    wkeCallback fn = nullptr;
    void* param = nullptr;
};

struct wkeWebViewImpl {
    std::uint64_t id = 0;
    GtkWidget* window = nullptr;  // the off-screen window, made with the view
    WebKitWebView* web = nullptr; // made on first use (EnsureWeb)
    WebKitUserContentManager* content = nullptr;
    HWND handle = nullptr;

    // What the WebKit view is made with.
    std::string cookiePath;
    std::string storagePath;
    GdkRGBA background{1, 1, 1, 1};
    bool newWindowEnabled = true;
    bool developerExtras = false;
    // The view's size in the engine's pixels: the display's device pixels.
    int width = 100;
    int height = 100;

    ViewCallback onLoadUrlFail, onLoadingFinish, onCreateView, onPaintUpdated, onLoadUrlBegin, onLoadUrlEnd,
        onUrlChanged, onNavigation;

    // The page functions bound in this view: the main frame's script that
    // defines each, and its message handler's signal connection.
    std::map<std::string, WebKitUserScript*> boundScripts;
    std::map<std::string, gulong> boundHandlers;

    // The current load.
    unsigned loadGeneration = 0;
    bool loadFailed = false;
    bool loadSucceeded = false;
    bool stopRequested = false;
    bool replacedByNewLoad = false;
    // A document was shown; a navigation away from it that the policy
    // refuses leaves it shown and reports nothing.
    bool committedOnce = false;
    bool refusedNavigation = false;
    bool succeededBeforeLoad = false;
    // The current load is one the program asked for (wkeLoadURLW), or a
    // page's new window that was allowed (LoadAddress).
    bool programLoadPending = false;
    bool programLoad = false;
    // How each address the frames were last sent to was reached, until the
    // main frame's next document.
    struct NavigationStart {
        bool userClicked = false;  // a link the user clicked
        bool userOrReload = false; // any action of the user's, or a reload
    };
    std::map<std::string, NavigationStart> navigationStarts;
    // The origin of the document the main frame shows, "" while it shows
    // none (or one of no network origin).
    std::string shownOrigin;
    std::string urlAnswer; // wkeGetURL's answer
    // In the engine's pixels.
    int contentsWidth = 0;
    int contentsHeight = 0;

    // Input state the GDK events need and Windows messages do not carry.
    unsigned modifiers = 0; // GdkModifierType of the keys held
    bool pointerInside = false;
    unsigned buttonsHeld = 0; // GdkModifierType button masks
    char16_t pendingHighSurrogate = 0;
    int cursorKind = 0;
    wkeRect caret{0, 0, 0, 0}; // in the engine's pixels

    // wkeGetViewDC's answer and the copy it points into.
    cairo_surface_t* pixelsCopy = nullptr;
    wkeViewPixels pixels{0, 0, 0, nullptr};
};

namespace node {

// Device pixels per GTK pixel of the view's window. The engine's sizes,
// positions and drawn pixels are device pixels, as the program's are; GTK,
// and with it the page, lays out in its own, so that a page shown 400 device
// pixels wide at scale 2 is 200 CSS pixels wide, as it would be at 100 %.
int PixelFactor(wkeWebView view);

// The live view with this id, or null once it is destroyed.
wkeWebView FindView(std::uint64_t id);
bool IsLiveView(wkeWebView view);
void ForEachView(const std::function<void(wkeWebView)>& visit);
// Makes the WebKit view when it does not exist yet.
WebKitWebView* EnsureWeb(wkeWebView view);
// Loads `uri` in the view as the program's own load: the program or the
// page's allowed new window asked for it.
void LoadAddress(wkeWebView view, const std::string& uri);
// Connects the WebKit view's signals to the view's callbacks (view_signals.cpp).
void ConnectViewSignals(wkeWebView view);
// Reports a load the engine refused before it began as failed, once the
// loop is idle (view_signals.cpp).
void ReportRefusedLoad(wkeWebView view);
// Takes a view out of the live set and off WebKit's signals; Release then
// frees its windows and record.
void Detach(wkeWebView view);
void Release(wkeWebView view);
// Destroys every live view (at shutdown).
void DestroyAllViews();

} // namespace node
