// Waits until a window of a given class is on the screen and drawn: mapped,
// and the mean of a strip of its title bar brighter than an empty Xvfb
// screen's black. Exits 0 then, 1 when the time is up. Polling in-process
// keeps the check's own cost to a millisecond or so, where a screenshot
// tool started for every look costs a tenth of a second.
//
//   window_drawn CLASS TIMEOUT_MS

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A window may go while it is looked at; that is no reason to stop.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

bool HasClass(Display* display, Window window, const char* cls)
{
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint))
        return false;
    const bool match = (hint.res_class && std::strcmp(hint.res_class, cls) == 0) ||
                       (hint.res_name && std::strcmp(hint.res_name, cls) == 0);
    XFree(hint.res_name);
    XFree(hint.res_class);
    return match;
}

// The first viewable window of the class among `parent`'s children and
// grandchildren (a window manager's frame holds the program's window).
Window FindViewable(Display* display, Window parent, const char* cls, int depth)
{
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        if (HasClass(display, children[i], cls))
            found = children[i];
        else if (depth > 0)
            found = FindViewable(display, children[i], cls, depth - 1);
    }
    if (children)
        XFree(children);
    return found;
}

bool Drawn(Display* display, Window window)
{
    XImage* image = XGetImage(display, window, 20, 20, 200, 20, AllPlanes, ZPixmap);
    if (!image)
        return false;
    double sum = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            sum += ((pixel >> 16) & 0xff) + ((pixel >> 8) & 0xff) + (pixel & 0xff);
        }
    const double mean = sum / (3.0 * 255.0 * image->width * image->height);
    XDestroyImage(image);
    return mean > 0.2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const char* cls = argv[1];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(argv[2]));
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    XSetErrorHandler(IgnoreErrors);
    while (std::chrono::steady_clock::now() < deadline) {
        const Window window = FindViewable(display, DefaultRootWindow(display), cls, 2);
        if (window && Drawn(display, window))
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 1;
}
