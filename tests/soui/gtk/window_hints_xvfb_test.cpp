// What the X server learns of a host window shown by the GTK backend: its
// class (WM_CLASS), its icons (_NET_WM_ICON), its smallest size
// (WM_NORMAL_HINTS), and maximising and restoring through the system
// commands, which the backend does itself where no window manager runs.

// The desktop first: its gtest must come before X11's macros.
#include "xvfb_desktop.h"

#include "../size_host.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <set>
#include <vector>

using namespace SOUI;
using namespace xvfbtest;

namespace {

using XvfbHintsTest = XvfbTest;

// The sizes of the icons in a window's _NET_WM_ICON (width, height, pixels...).
std::set<std::pair<long, long>> IconSizes(Window w)
{
    std::set<std::pair<long, long>> sizes;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(XDisplay(), w, XInternAtom(XDisplay(), "_NET_WM_ICON", False), 0, 1 << 20, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) != Success ||
        data == nullptr)
        return sizes;
    const auto* v = reinterpret_cast<const long*>(data);
    for (unsigned long i = 0; i + 2 <= count;) {
        sizes.insert({v[i], v[i + 1]});
        i += 2 + static_cast<unsigned long>(v[i] * v[i + 1]);
    }
    XFree(data);
    return sizes;
}

} // namespace

TEST_F(XvfbHintsTest, ClassIconsAndSmallestSizeReachTheXServer)
{
    app.reset();
    app = MakeTestApplication(L"MainClsBVHEICConverter");
    ASSERT_NE(app, nullptr);
    SHostWnd host(L"LAYOUT:droppable");
    ASSERT_NE(host.Create(nullptr, 20, 20), nullptr);
    ASSERT_TRUE(ShowAndWait(host, *backend));
    const Window w = XWindowOf(backend->GetGtkWindow(host.m_hWnd));

    XClassHint cls{};
    ASSERT_TRUE(XGetClassHint(XDisplay(), w, &cls));
    EXPECT_STREQ(cls.res_name, "MainClsBVHEICConverter");
    EXPECT_STREQ(cls.res_class, "MainClsBVHEICConverter");
    XFree(cls.res_name);
    XFree(cls.res_class);

    EXPECT_EQ(IconSizes(w), (std::set<std::pair<long, long>>{{16, 16}, {32, 32}}));

    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(XDisplay(), w, &hints, &supplied));
    EXPECT_TRUE(hints.flags & PMinSize);
    EXPECT_EQ(hints.min_width, 300);
    EXPECT_EQ(hints.min_height, 200);
    host.DestroyWindow();
}

TEST_F(XvfbHintsTest, MaximiseAndRestoreWithoutAWindowManager)
{
    SizeHost host;
    ASSERT_NE(host.Create(nullptr, 30, 40), nullptr);
    ASSERT_TRUE(ShowAndWait(host, *backend));
    GtkWidget* window = backend->GetGtkWindow(host.m_hWnd);
    const CRect normal = host.GetWindowRect();
    const CRect work = backend->GetMonitorWorkRect(host.m_hWnd);
    ASSERT_GT(work.Width(), normal.Width());

    host.sizes.clear();
    SendMessageW(host.m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_EQ(host.sizes, std::vector<WPARAM>{SIZE_MAXIMIZED});
    EXPECT_TRUE(backend->IsZoomed(host.m_hWnd));
    EXPECT_TRUE(PumpUntil([&] { return XSize(window) == work.Size(); })) << "the X window did not grow";
    EXPECT_EQ(XOrigin(window), work.TopLeft());
    // The focus moving (a state change of its own) leaves the window maximised.
    ServeEventsSoFar();
    EXPECT_TRUE(backend->IsZoomed(host.m_hWnd));

    host.sizes.clear();
    SendMessageW(host.m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(host.sizes, std::vector<WPARAM>{SIZE_RESTORED});
    EXPECT_FALSE(backend->IsZoomed(host.m_hWnd));
    EXPECT_TRUE(PumpUntil([&] { return XSize(window) == normal.Size(); })) << "the X window did not shrink";
    EXPECT_TRUE(PumpUntil([&] { return XOrigin(window) == normal.TopLeft(); }));
    host.DestroyWindow();
}

// The window manager minimises a maximised window and brings it back: it
// comes back maximised, and its host is told so.
TEST_F(XvfbHintsTest, AMaximisedWindowComesBackMaximisedFromTheTaskbar)
{
    SizeHost host;
    ASSERT_NE(host.Create(nullptr, 30, 40), nullptr);
    ASSERT_TRUE(ShowAndWait(host, *backend));
    GtkWidget* window = backend->GetGtkWindow(host.m_hWnd);
    SendMessageW(host.m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ASSERT_TRUE(backend->IsZoomed(host.m_hWnd));
    ServeEventsSoFar();

    // What the window manager sends; without one here, sent for it.
    const auto windowManagerSets = [&](GdkWindowState state) {
        GdkEvent* e = gdk_event_new(GDK_WINDOW_STATE);
        e->window_state.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
        e->window_state.changed_mask = GDK_WINDOW_STATE_ICONIFIED;
        e->window_state.new_window_state = state;
        gboolean stop = FALSE;
        g_signal_emit_by_name(window, "window-state-event", e, &stop);
        gdk_event_free(e);
    };
    host.sizes.clear();
    windowManagerSets(GDK_WINDOW_STATE_ICONIFIED);
    EXPECT_TRUE(backend->IsIconic(host.m_hWnd));
    windowManagerSets(static_cast<GdkWindowState>(0));
    EXPECT_FALSE(backend->IsIconic(host.m_hWnd));
    EXPECT_TRUE(backend->IsZoomed(host.m_hWnd));
    EXPECT_EQ(host.sizes, (std::vector<WPARAM>{SIZE_MINIMIZED, SIZE_MAXIMIZED}));
    host.DestroyWindow();
}
