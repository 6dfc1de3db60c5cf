// The web engine: page views drawn off-screen by WebKitGTK on the program's
// GTK display, driven from the UI thread through the GLib main loop the
// program's message loop runs. Without a display there are no views: every
// function is then safe to call and does nothing.

#include <gtk/gtk.h>

#include "node/exports.h"
#include "node/js_bridge.h"
#include "node/view.h"

// The program's desktop backend normally has GTK running already; a program
// without it (a test) gets GTK opened here when a display is there.
void wkeInitializeEx(const void*)
{
    if (gdk_display_get_default() == nullptr)
        (void)gtk_init_check(nullptr, nullptr);
}

// The engine always takes and gives device pixels and lays pages out in
// GTK's (view.h, PixelFactor): nothing to turn on.
void wkeEnableHighDPISupport() {}

void wkeShutdown()
{
    node::DestroyAllViews();
    node::ClearBindings();
}
