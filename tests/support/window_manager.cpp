#include "window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "wait.h"
#include "x_property.h"

namespace {

// A window manager that follows the desktop's hints names its check window
// on the root window once it has taken the screen.
bool ScreenManaged(Display* dpy)
{
    return !testsupport::XProperty(dpy, DefaultRootWindow(dpy), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
}

} // namespace

WindowManager::WindowManager(const std::string& display)
{
    Display* dpy = XOpenDisplay(display.c_str());
    if (dpy == nullptr)
        return;
    // Its settings and caches go to the test program's own home.
    m_process = std::make_unique<ChildProcess>(
        std::vector<std::string>{"env", "DISPLAY=" + display, "openbox", "--sm-disable"}, /*quiet=*/true);
    m_running = m_process->Started() && testsupport::WaitFor([&] {
                    return ScreenManaged(dpy) || m_process->Wait(std::chrono::milliseconds(0)).has_value();
                }) &&
                ScreenManaged(dpy);
    XCloseDisplay(dpy);
}
