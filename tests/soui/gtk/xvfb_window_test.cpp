// A host window shown by the GTK backend on a private Xvfb server: a real
// click through XTest reaches the button, and the painted frame is on screen.

#include <string>
#include <vector>

#include "xvfb_desktop.h"

using namespace SOUI;
using namespace xvfbtest;

namespace {

class ClickHost : public ButtonHost {
public:
    int closes = 0;
    std::wstring typed;

    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (msg == WM_CLOSE) {
            ++closes;
            result = 0;
            return true;
        }
        if (msg == WM_CHAR)
            typed.push_back(static_cast<wchar_t>(wParam));
        return SHostWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    }
};

using XvfbWindowTest = XvfbTest;

} // namespace

TEST_F(XvfbWindowTest, ClickTypingCloseAndDropReachTheShownWindow)
{
    ClickHost host;
    ASSERT_NE(host.Create(nullptr, 40, 30), nullptr);
    host.ShowWindow(SW_SHOWNORMAL);
    host.UpdateWindow();
    GtkWidget* window = backend->GetGtkWindow(host.m_hWnd);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(window) && ScreenPixel(window, 10, 10).r == 0xff; }))
        << "the window was not shown in time";

    // The frame on screen: the accent header, the grey body, the white footer.
    const Rgb accent{0xff, 0x80, 0x00};
    const Rgb grey{0xee, 0xee, 0xee};
    const Rgb white{0xff, 0xff, 0xff};
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(window, 10, 10) == accent; }));
    EXPECT_EQ(ScreenPixel(window, 10, 10), accent);
    EXPECT_EQ(ScreenPixel(window, 390, 35), accent);
    EXPECT_EQ(ScreenPixel(window, 10, 100), grey);
    EXPECT_EQ(ScreenPixel(window, 390, 290), white);

    // A real click at the button's centre, through the X server.
    SWindow* btn = host.FindChildByName(L"btn_open");
    ASSERT_NE(btn, nullptr);
    const CPoint c = btn->GetWindowRect().CenterPoint();
    gint ox = 0;
    gint oy = 0;
    gdk_window_get_origin(gtk_widget_get_window(window), &ox, &oy);
    Display* dpy = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    XTestFakeMotionEvent(dpy, -1, ox + c.x, oy + c.y, 0);
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XTestFakeButtonEvent(dpy, 1, False, 0);
    XFlush(dpy);
    EXPECT_TRUE(PumpUntil([&] { return host.commands > 0; })) << "the click did not reach the button";
    EXPECT_EQ(host.commands, 1);

    // Typing: the window has the focus, so keys become WM_CHAR.
    const KeyCode a = XKeysymToKeycode(dpy, XK_a);
    XTestFakeKeyEvent(dpy, a, True, 0);
    XTestFakeKeyEvent(dpy, a, False, 0);
    XFlush(dpy);
    EXPECT_TRUE(PumpUntil([&] { return !host.typed.empty(); }));
    EXPECT_EQ(host.typed, L"a");

    // The window manager's close asks the host, which may refuse: the window stays.
    gtk_window_close(GTK_WINDOW(window));
    EXPECT_TRUE(PumpUntil([&] { return host.closes > 0; }));
    EXPECT_TRUE(IsWindow(host.m_hWnd));

    // Files dropped from a file manager arrive as local paths.
    std::vector<std::wstring> dropped;
    backend->SetDropHandler([&](HWND hwnd, const std::vector<std::wstring>& paths) {
        EXPECT_EQ(hwnd, host.m_hWnd);
        dropped = paths;
    });
    backend->DeliverDrop(host.m_hWnd, "file:///home/u/IMG%201.heic\r\nfile:///home/u/b.jpg\r\n");
    EXPECT_EQ(dropped, (std::vector<std::wstring>{L"/home/u/IMG 1.heic", L"/home/u/b.jpg"}));

    // Minimise and restore reach the core's view of the window.
    host.ShowWindow(SW_MINIMIZE);
    EXPECT_TRUE(backend->IsIconic(host.m_hWnd));
    backend->Present(host.m_hWnd);
    EXPECT_FALSE(backend->IsIconic(host.m_hWnd));
    EXPECT_TRUE(backend->IsWindowVisible(host.m_hWnd));
    host.DestroyWindow();
    EXPECT_EQ(backend->GetGtkWindow(host.m_hWnd), nullptr);
}

TEST_F(XvfbWindowTest, CaretBlinkTimeFollowsTheDesktopSettings)
{
    GtkSettings* settings = gtk_settings_get_default();
    ASSERT_NE(settings, nullptr);
    struct Case {
        gboolean blink;
        gint cycleMs; // GTK's whole cycle: shown plus hidden
        UINT expected;
    };
    const Case cases[] = {{TRUE, 1200, 600}, {TRUE, 800, 400}, {FALSE, 800, INFINITE}};
    for (const Case& c : cases) {
        g_object_set(settings, "gtk-cursor-blink", c.blink, "gtk-cursor-blink-time", c.cycleMs, nullptr);
        EXPECT_EQ(backend->GetCaretBlinkTime(), c.expected) << c.cycleMs;
    }
    g_object_set(settings, "gtk-cursor-blink", TRUE, "gtk-cursor-blink-time", 1200, nullptr);
}
