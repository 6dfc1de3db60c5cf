// The message box as a plain X11 window: the text, and an OK button, drawn
// with cairo and pango (the text may be Chinese). It runs a loop of its own
// on the thread's message loop, so that while it is up the thread's windows
// keep getting their messages, as under a modal loop.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <glib-unix.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <string>

#include "core.h"
#include "message_box_x11.h"
#include "win/message_box.h"
#include "win/message_loop.h"
#include "win/messages.h"
#include "win/utf8.h"

namespace {

// Layout in pixels, and the colours of the program's look.
constexpr int kPadding = 24;
// Pango wraps the message text at this width in pixels.
constexpr int kTextWrap = 420;
constexpr int kMinWidth = 320;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 32;
constexpr int kButtonRadius = 6;
// A Pango font description string: family and point size.
constexpr const char* kFont = "Sans 10";
constexpr const char* kButtonText = "OK";

struct Rgb {
    double r, g, b;
};
// Each component is an 8-bit value scaled to cairo's 0 to 1 range.
constexpr Rgb kText{0x33 / 255.0, 0x33 / 255.0, 0x33 / 255.0};
constexpr Rgb kAccent{0x2F / 255.0, 0x6F / 255.0, 0xED / 255.0};
constexpr Rgb kAccentHover{0x4A / 255.0, 0x82 / 255.0, 0xF0 / 255.0};
constexpr Rgb kAccentPressed{0x24 / 255.0, 0x59 / 255.0, 0xC4 / 255.0};
constexpr Rgb kLine{0xE3 / 255.0, 0xE7 / 255.0, 0xED / 255.0};

// State shared by the event handlers and the loop in ShowX11MessageBox; it lives on that
// function's stack, so the GLib source pointing at it must be destroyed before the function
// returns.
struct Box {
    Display* dpy = nullptr;
    Window window = 0;
    Atom deleteWindow = 0;
    cairo_surface_t* surface = nullptr;
    std::string text;
    int width = 0;
    int height = 0;
    int buttonX = 0;
    int buttonY = 0;
    // hover and pressed choose the button colour; done ends the box's loop.
    bool hover = false;
    bool pressed = false;
    bool done = false;
    // The thread running the box, woken with a WM_NULL post once the box is answered.
    DWORD thread = 0;
};

// Each call makes a new layout that the caller must release with g_object_unref; Measure and Paint
// build it the same way, so measured and painted text agree.
PangoLayout* TextLayout(cairo_t* cr, const std::string& text)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string(kFont);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_width(layout, kTextWrap * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

// The box's size follows its text.
void Measure(Box& box)
{
    // A 1x1 image surface is enough to measure text.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    PangoLayout* layout = TextLayout(cr, box.text);
    int textWidth = 0;
    int textHeight = 0;
    pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    // Example: text of 200 x 40 pixels gives width max(320, 248) = 320, height 24+40+24+32+24 =
    // 144, and the button at (208, 88).
    box.width = std::max(kMinWidth, textWidth + 2 * kPadding);
    box.height = kPadding + textHeight + kPadding + kButtonHeight + kPadding;
    box.buttonX = box.width - kPadding - kButtonWidth;
    box.buttonY = box.height - kPadding - kButtonHeight;
}

bool InButton(const Box& box, int x, int y)
{
    // The right and bottom edges are exclusive.
    return x >= box.buttonX && x < box.buttonX + kButtonWidth && y >= box.buttonY && y < box.buttonY + kButtonHeight;
}

// Traces four quarter arcs of radius r clockwise from the top-right corner.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -G_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, G_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, G_PI / 2, G_PI);
    cairo_arc(cr, x + r, y + r, r, G_PI, 3 * G_PI / 2);
    cairo_close_path(cr);
}

// Redraws the whole window each time: background, divider, text, then the button in its current
// state.
void Paint(Box& box)
{
    cairo_t* cr = cairo_create(box.surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // A line above the button row sets it apart from the text.
    cairo_set_source_rgb(cr, kLine.r, kLine.g, kLine.b);
    // In the example above the 1-pixel line sits at y = 88 - 12 - 1 = 75, in the middle of the
    // padding above the button.
    cairo_rectangle(cr, 0, box.buttonY - kPadding / 2 - 1, box.width, 1);
    cairo_fill(cr);

    PangoLayout* layout = TextLayout(cr, box.text);
    cairo_set_source_rgb(cr, kText.r, kText.g, kText.b);
    cairo_move_to(cr, kPadding, kPadding);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);

    // Pressed outranks hover.
    const Rgb fill = box.pressed ? kAccentPressed : box.hover ? kAccentHover : kAccent;
    cairo_set_source_rgb(cr, fill.r, fill.g, fill.b);
    RoundedRect(cr, box.buttonX, box.buttonY, kButtonWidth, kButtonHeight, kButtonRadius);
    cairo_fill(cr);
    PangoLayout* label = TextLayout(cr, kButtonText);
    int labelWidth = 0;
    int labelHeight = 0;
    pango_layout_get_pixel_size(label, &labelWidth, &labelHeight);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, box.buttonX + (kButtonWidth - labelWidth) / 2.0,
                  box.buttonY + (kButtonHeight - labelHeight) / 2.0);
    pango_cairo_show_layout(cr, label);
    g_object_unref(label);
    cairo_destroy(cr);
    // Flushes cairo's drawing and then Xlib's output buffer so the change shows without waiting
    // for further requests.
    cairo_surface_flush(box.surface);
    XFlush(box.dpy);
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Takes the keyboard so that Return or Escape answers the box. A window
// manager may refuse; that is no error for the program.
void TakeFocus(Box& box)
{
    // The temporary handler swallows the error a refused focus request produces; XSync makes that
    // error arrive while the handler is installed.
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    XSetInputFocus(box.dpy, box.window, RevertToParent, CurrentTime);
    XSync(box.dpy, False);
    XSetErrorHandler(previous);
}

void HandleEvent(Box& box, XEvent& e)
{
    switch (e.type) {
    case Expose:
        // Only the last Expose of a series repaints, so one exposure causes one repaint.
        if (e.xexpose.count == 0)
            Paint(box);
        break;
    case MapNotify:
        TakeFocus(box);
        break;
    case KeyPress: {
        // Index 0 reads the unshifted symbol of the key.
        const KeySym key = XLookupKeysym(&e.xkey, 0);
        if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space)
            box.done = true;
        break;
    }
    case MotionNotify:
    case ButtonPress:
    case ButtonRelease: {
        const int x = e.type == MotionNotify ? e.xmotion.x : e.xbutton.x;
        const int y = e.type == MotionNotify ? e.xmotion.y : e.xbutton.y;
        const bool over = InButton(box, x, y);
        const bool wasPressed = box.pressed;
        // A left-button press arms the button only inside it; the release answers the box only if
        // the press was armed and the pointer is still inside, so dragging out cancels.
        if (e.type == ButtonPress && e.xbutton.button == Button1)
            box.pressed = over;
        if (e.type == ButtonRelease && e.xbutton.button == Button1) {
            box.done = box.pressed && over;
            box.pressed = false;
        }
        // Repaints only when hover or pressed changed, not on every motion.
        if (over != box.hover || wasPressed != box.pressed) {
            box.hover = over;
            Paint(box);
        }
        break;
    }
    case ClientMessage:
        // The window manager's close request, opted into through WM_PROTOCOLS in CreateBoxWindow.
        if (static_cast<Atom>(e.xclient.data.l[0]) == box.deleteWindow)
            box.done = true;
        break;
    default:
        break;
    }
}

// Serves every event the X connection has; wakes the box's loop once it is answered.
gboolean OnXEvents(gint, GIOCondition, gpointer data)
{
    auto* box = static_cast<Box*>(data);
    // XPending reads what waits on the socket into Xlib's queue; draining that queue here matters
    // because events already in it no longer make the descriptor readable. Handling stops once the
    // box is answered.
    while (!box->done && XPending(box->dpy) > 0) {
        XEvent e;
        XNextEvent(box->dpy, &e);
        HandleEvent(*box, e);
    }
    if (box->done)
        PostThreadMessageW(box->thread, WM_NULL, 0, 0);
    // The source stays attached until ShowX11MessageBox destroys it.
    return G_SOURCE_CONTINUE;
}

void SetAtomProperty(Display* dpy, Window w, const char* property, const char* value)
{
    Atom atom = XInternAtom(dpy, value, False);
    XChangeProperty(dpy, w, XInternAtom(dpy, property, False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&atom), 1);
}

// Centres the window, clamped at 0 for a box larger than the screen, and asks the window manager
// for a fixed-size dialog.
Window CreateBoxWindow(Box& box, const std::string& caption, bool above)
{
    Display* dpy = box.dpy;
    const int screen = DefaultScreen(dpy);
    const int x = std::max(0, (DisplayWidth(dpy, screen) - box.width) / 2);
    const int y = std::max(0, (DisplayHeight(dpy, screen) - box.height) / 2);
    Window w = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), x, y, static_cast<unsigned>(box.width),
                                   static_cast<unsigned>(box.height), 0, 0, WhitePixel(dpy, screen));
    // A fixed size, at the centre of the screen.
    XSizeHints* size = XAllocSizeHints();
    size->flags = PPosition | PMinSize | PMaxSize;
    size->x = x;
    size->y = y;
    size->min_width = size->max_width = box.width;
    size->min_height = size->max_height = box.height;
    XClassHint* cls = XAllocClassHint();
    cls->res_name = const_cast<char*>("messagebox");
    cls->res_class = const_cast<char*>("MessageBox");
    Xutf8SetWMProperties(dpy, w, caption.c_str(), caption.c_str(), nullptr, 0, size, nullptr, cls);
    XFree(size);
    XFree(cls);
    // The title is also set as UTF-8 _NET_WM_NAME, which EWMH window managers prefer.
    XChangeProperty(dpy, w, XInternAtom(dpy, "_NET_WM_NAME", False), XInternAtom(dpy, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(caption.data()),
                    static_cast<int>(caption.size()));
    SetAtomProperty(dpy, w, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
    if (above)
        SetAtomProperty(dpy, w, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE");
    box.deleteWindow = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    // Opting into WM_DELETE_WINDOW makes the title bar's close button arrive as a ClientMessage
    // instead of ending the connection.
    XSetWMProtocols(dpy, w, &box.deleteWindow, 1);
    // StructureNotifyMask brings the MapNotify on which the box takes focus.
    XSelectInput(dpy, w,
                 ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                     StructureNotifyMask);
    return w;
}

} // namespace

namespace win::detail {

// Returns false only when no display opens; otherwise blocks until the box is answered or a quit
// arrives, then returns true. The box uses an X connection of its own.
bool ShowX11MessageBox(const std::wstring& text, const std::wstring& caption, bool above)
{
    Box box;
    box.dpy = XOpenDisplay(nullptr);
    if (box.dpy == nullptr)
        return false;
    box.text = ToUtf8(text);
    box.thread = GetCurrentThreadId();
    Measure(box);
    box.window = CreateBoxWindow(box, ToUtf8(caption), above);
    const int screen = DefaultScreen(box.dpy);
    // The cairo surface draws straight onto the window and has its fixed size.
    box.surface = cairo_xlib_surface_create(box.dpy, box.window, DefaultVisual(box.dpy, screen), box.width, box.height);
    XMapRaised(box.dpy, box.window);
    XFlush(box.dpy);

    // Watching the X connection's descriptor from the thread's GLib context lets GetMessageW below
    // serve both X events and the thread's messages.
    std::shared_ptr<ThreadQueue> queue = CurrentQueue();
    GSource* source = g_unix_fd_source_new(ConnectionNumber(box.dpy), G_IO_IN);
    // The cast goes through a plain function pointer to fit GSourceFunc; GLib calls a unix fd
    // source's callback with the descriptor and condition first.
    g_source_set_callback(source, reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(&OnXEvents)), &box,
                          nullptr);
    g_source_attach(source, queue->context);
    // Events Xlib read while the window was set up wait in its own queue.
    OnXEvents(0, G_IO_IN, &box);
    MSG msg;
    while (!box.done) {
        // GetMessageW returns 0 for WM_QUIT, and msg.wParam then holds the exit code posted again
        // below.
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
            // The program is quitting: the box goes, the quit goes on to the outer loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        DispatchMessageW(&msg);
    }
    // The source goes first: it watches the display's descriptor and points at box on this stack.
    g_source_destroy(source);
    g_source_unref(source);
    cairo_surface_destroy(box.surface);
    XDestroyWindow(box.dpy, box.window);
    XCloseDisplay(box.dpy);
    return true;
}

} // namespace win::detail
