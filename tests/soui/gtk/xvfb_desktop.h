#pragma once
// A private Xvfb server and the GTK backend on it, for the real-window tests.
// One server per test program: GTK opens its display once, so the server is
// started on first use and lives until the program ends.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <cstdlib>
#include <gdk/gdkx.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>

#include "../soui_fixture.h"
#include "must_run.h"
#include "soui_gtk/gtk_backend.h"
#include "wait.h"
#include "xvfb_server.h"

namespace xvfbtest {

// Waits for what the X server or GTK must do end as soon as it is done; the
// shared bound also covers the first window of a program, which pays GTK's
// and the fonts' start-up.
using testsupport::kWaitBound;
using testsupport::PumpUntil;

struct XvfbDesktop {
    XvfbDesktop()
    {
        if (server.Display().empty())
            return;
        setenv("DISPLAY", server.Display().c_str(), 1);
        setenv("GSETTINGS_BACKEND", "memory", 1);
        backend = SOUI::SGtkBackend::Open().release();
    }
    XvfbServer server{"640x480x24", kWaitBound};
    // Kept for the program's life, as GTK keeps its display.
    SOUI::SGtkBackend* backend = nullptr;
};

inline XvfbDesktop& TheDesktop()
{
    static XvfbDesktop desktop;
    return desktop;
}

// Serves the loop until GTK has handled every event the X server sent so
// far, and the messages those posted: a round trip puts them all in GTK's
// queue. A claim that a step changed nothing waits for this.
inline bool ServeEventsSoFar()
{
    gdk_display_sync(gdk_display_get_default());
    const bool served = PumpUntil([] { return gdk_events_pending() == FALSE; });
    win::PumpPendingMessages();
    return served;
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << c.r << ',' << c.g << ',' << c.b; }

// One pixel of a window as the X server has it on screen.
inline Rgb ScreenPixel(GtkWidget* window, int x, int y)
{
    GdkPixbuf* pb = gdk_pixbuf_get_from_window(gtk_widget_get_window(window), x, y, 1, 1);
    if (pb == nullptr)
        return {-1, -1, -1};
    const guchar* p = gdk_pixbuf_get_pixels(pb);
    Rgb c{p[0], p[1], p[2]};
    g_object_unref(pb);
    return c;
}

inline Display* XDisplay() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

inline Window XWindowOf(GtkWidget* window) { return gdk_x11_window_get_xid(gtk_widget_get_window(window)); }

// Where the X server has a window's top-left corner, in root coordinates.
inline SOUI::CPoint XOrigin(GtkWidget* window)
{
    Display* dpy = XDisplay();
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(dpy, XWindowOf(window), DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
    return SOUI::CPoint(x, y);
}

// A window's size as the X server has it, in screen pixels.
inline SOUI::CSize XSize(GtkWidget* window)
{
    XWindowAttributes a{};
    XGetWindowAttributes(XDisplay(), XWindowOf(window), &a);
    return SOUI::CSize(a.width, a.height);
}

// Moves the real pointer to a client point of a window (which may lie outside it).
inline void XPointerTo(GtkWidget* window, SOUI::CPoint pt)
{
    Display* dpy = XDisplay();
    const SOUI::CPoint origin = XOrigin(window);
    XTestFakeMotionEvent(dpy, -1, origin.x + pt.x, origin.y + pt.y, 0);
    XFlush(dpy);
}

// A real click at a client point of a window, through the X server.
inline void XClick(GtkWidget* window, SOUI::CPoint pt)
{
    Display* dpy = XDisplay();
    XPointerTo(window, pt);
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XTestFakeButtonEvent(dpy, 1, False, 0);
    XFlush(dpy);
}

// The main test layout; counts the commands of its "btn_open" button.
class ButtonHost : public SOUI::SHostWnd {
public:
    ButtonHost() : SOUI::SHostWnd(L"LAYOUT:main") {}
    int commands = 0;

protected:
    bool OnEvent(SOUI::EventArgs& evt) override
    {
        if (evt.id == SOUI::EventCmd::EventID && evt.nameFrom == L"btn_open")
            ++commands;
        return false;
    }
};

// Shows a host and waits until the X server has it mapped.
inline bool ShowAndWait(SOUI::SHostWnd& host, SOUI::SGtkBackend& backend)
{
    host.ShowWindow(SW_SHOWNORMAL);
    host.UpdateWindow();
    GtkWidget* window = backend.GetGtkWindow(host.m_hWnd);
    return window != nullptr && PumpUntil([&] { return gtk_widget_get_mapped(window) != FALSE; });
}

// A test with the GTK backend installed and the test resources loaded;
// when Xvfb cannot start it is skipped with a message, and fails in CI.
class XvfbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        XvfbDesktop& desktop = TheDesktop();
        if (desktop.server.Display().empty())
            SKIP_OR_FAIL_IN_CI("Xvfb could not start; the real-window test needs it");
        ASSERT_NE(desktop.backend, nullptr) << "GTK could not open " << desktop.server.Display();
        backend = desktop.backend;
        SOUI::SetBackend(backend);
        app = MakeTestApplication();
        ASSERT_NE(app, nullptr) << "the test resources did not load";
    }
    void TearDown() override
    {
        app.reset();
        SOUI::SetBackend(nullptr);
    }

    SOUI::SGtkBackend* backend = nullptr;
    std::unique_ptr<SOUI::SApplication> app;
};

} // namespace xvfbtest
