#include "x_windows.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "x_property.h"

using namespace std::chrono_literals;

ToolResult Xdotool(std::vector<std::string> args)
{
    args.insert(args.begin(), "xdotool");
    return RunTool(args, 10s);
}

namespace {

std::vector<unsigned long> Ids(const std::string& text)
{
    std::istringstream in(text);
    std::vector<unsigned long> ids;
    unsigned long id = 0;
    while (in >> id)
        ids.push_back(id);
    return ids;
}

// xdotool walks the window tree and dies of an X error when a window goes
// while it walks (a dialog closing, its frame with it), answering nothing.
// Two walks in a row that agree are a true answer.
std::vector<unsigned long> Search(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{"search", "--onlyvisible"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<unsigned long> last = Ids(Xdotool(argv).output);
    for (int walk = 0; walk < 8; ++walk) {
        std::vector<unsigned long> next = Ids(Xdotool(argv).output);
        if (next == last)
            break;
        last = std::move(next);
    }
    return last;
}

} // namespace

std::vector<unsigned long> WindowsOfClass(const std::string& cls) { return Search({"--class", cls}); }

std::vector<unsigned long> WindowsNamed(const std::string& name) { return Search({"--name", "^" + name + "$"}); }

std::vector<unsigned long> VisibleWindows() { return Search({"--name", "."}); }

Box Geometry(unsigned long window)
{
    std::istringstream in(Xdotool({"getwindowgeometry", "--shell", std::to_string(window)}).output);
    std::string line;
    int x = 0, y = 0, w = 0, h = 0;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "X")
            x = value;
        else if (key == "Y")
            y = value;
        else if (key == "WIDTH")
            w = value;
        else if (key == "HEIGHT")
            h = value;
    }
    return Box{x, y, x + w, y + h};
}

std::string WindowName(unsigned long window)
{
    std::string name = Xdotool({"getwindowname", std::to_string(window)}).output;
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

void ClickAt(int x, int y) { Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}); }

namespace {

// A window the program closes between the listing of the tree and a
// question about it is simply gone: its property reads come back empty,
// which the waits take as "not yet". Xlib's own handler would end the
// test program.
int IgnoreGoneWindows(Display*, XErrorEvent* error)
{
    if (error->error_code == BadWindow || error->error_code == BadDrawable || error->error_code == BadMatch)
        return 0;
    char text[256] = {};
    XGetErrorText(error->display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X error: %s (request %d)\n", text, error->request_code);
    std::abort();
}

// One connection for the properties the tests read, to the server DISPLAY
// names now: each suite of a test program may have a server of its own. A
// connection to a server that has gone is left alone (closing it would
// report the lost connection and end the program).
Display* XDisplay()
{
    static Display* dpy = nullptr;
    static std::string name;
    const char* now = std::getenv("DISPLAY");
    if (now == nullptr)
        return nullptr;
    if (dpy == nullptr || name != now) {
        dpy = XOpenDisplay(now);
        name = now;
        XSetErrorHandler(IgnoreGoneWindows);
    }
    return dpy;
}

} // namespace

std::vector<Rgb> GrabScreen(const Box& box)
{
    Display* dpy = XDisplay();
    const int width = box.right - box.left, height = box.bottom - box.top;
    if (dpy == nullptr || width <= 0 || height <= 0)
        return {};
    XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), box.left, box.top, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    std::vector<Rgb> pixels;
    pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        int shift = 0;
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            ++shift;
        }
        return mask == 0 ? 0 : static_cast<int>(((pixel >> shift) & mask) * 255 / mask);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            pixels.push_back(
                {channel(pixel, image->red_mask), channel(pixel, image->green_mask), channel(pixel, image->blue_mask)});
        }
    XDestroyImage(image);
    return pixels;
}

namespace {

// The top-level child of the root that holds `window` (a window manager
// reparents windows into frames of its own).
Window TopLevelOf(Display* dpy, Window window)
{
    Window current = window;
    for (;;) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(dpy, current, &root, &parent, &children, &count) == 0)
            return None;
        if (children != nullptr)
            XFree(children);
        if (parent == root || parent == None)
            return current;
        current = parent;
    }
}

} // namespace

std::pair<int, int> PointerPosition()
{
    Display* dpy = XDisplay();
    Window root = 0;
    Window child = 0;
    int x = -1;
    int y = -1;
    int wx = 0;
    int wy = 0;
    unsigned mask = 0;
    if (dpy == nullptr || !XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &x, &y, &wx, &wy, &mask))
        return {-1, -1};
    return {x, y};
}

bool InputGrabbed()
{
    Display* dpy = XDisplay();
    if (dpy == nullptr)
        return false;
    // Only one client can hold an active grab: ours is refused while another
    // holds one, and let go at once when it is granted.
    const Window root = DefaultRootWindow(dpy);
    const int pointer =
        XGrabPointer(dpy, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (pointer == GrabSuccess)
        XUngrabPointer(dpy, CurrentTime);
    const int keyboard = XGrabKeyboard(dpy, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (keyboard == GrabSuccess)
        XUngrabKeyboard(dpy, CurrentTime);
    XSync(dpy, False);
    return pointer == AlreadyGrabbed || keyboard == AlreadyGrabbed;
}

unsigned long TransientFor(unsigned long window)
{
    Display* dpy = XDisplay();
    Window owner = None;
    if (dpy == nullptr || XGetTransientForHint(dpy, window, &owner) == 0)
        return 0;
    return owner;
}

std::vector<std::string> NetWmStates(unsigned long window)
{
    std::vector<std::string> names;
    Display* dpy = XDisplay();
    if (dpy == nullptr)
        return names;
    for (const unsigned long atom : testsupport::XProperty(dpy, window, "_NET_WM_STATE", XA_ATOM))
        if (char* name = XGetAtomName(dpy, atom)) {
            names.emplace_back(name);
            XFree(name);
        }
    return names;
}

bool StackedAbove(unsigned long upper, unsigned long lower)
{
    Display* dpy = XDisplay();
    if (dpy == nullptr)
        return false;
    const Window u = TopLevelOf(dpy, upper);
    const Window l = TopLevelOf(dpy, lower);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count) == 0)
        return false;
    // Bottom first.
    int upperAt = -1;
    int lowerAt = -1;
    for (unsigned i = 0; i < count; ++i) {
        if (children[i] == u)
            upperAt = static_cast<int>(i);
        if (children[i] == l)
            lowerAt = static_cast<int>(i);
    }
    if (children != nullptr)
        XFree(children);
    return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
}

unsigned long OwnedWindowOfClass(const std::string& cls, unsigned long owner)
{
    for (const unsigned long id : WindowsOfClass(cls))
        if (id != owner && TransientFor(id) == owner)
            return id;
    return 0;
}
