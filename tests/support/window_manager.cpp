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
    // One connection for the whole wait: a server whose last client leaves
    // resets, and turns away whoever connects meanwhile.
    Display* dpy = XOpenDisplay(display.c_str());
    if (dpy == nullptr)
        return;
    const std::string home = m_home.Path().string();
    m_process = std::make_unique<ChildProcess>(
        std::vector<std::string>{"env", "DISPLAY=" + display, "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
                                 "XDG_CACHE_HOME=" + home + "/cache", "XDG_DATA_HOME=" + home + "/data", "openbox",
                                 "--sm-disable"},
        /*quiet=*/true);
    m_running = m_process->Started() && testsupport::WaitFor([&] {
                    return ScreenManaged(dpy) || m_process->Wait(std::chrono::milliseconds(0)).has_value();
                }) && ScreenManaged(dpy);
    XCloseDisplay(dpy);
}
