/*
 * Opens its own connection to `display`, sends one WM_PROTOCOLS ClientMessage carrying
 * WM_DELETE_WINDOW to `window`, then closes it.
 */
#include "wm_close.h"

#include <X11/Xlib.h>

bool SendWindowManagerClose(const std::string& display, unsigned long window)
{
    Display* dpy = XOpenDisplay(display.c_str());
    if (dpy == nullptr)
        return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, X delivers the event to the client that created the window.
    XSendEvent(dpy, window, False, NoEventMask, &e);
    // Flushes the request to the server before the connection is closed.
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return true;
}
