// Destroying a real window while GTK still has work for it: input and
// configure events waiting in the queues, or a configure event whose
// notification destroys the window. Each must end without touching what the
// backend freed for the window (the address sanitizer build shows it).

#include "xvfb_desktop.h"

using namespace SOUI;
using namespace xvfbtest;

namespace {

using TeardownXvfbTest = XvfbTest;

// Destroys itself on the first WM_WINDOWPOSCHANGED once armed, as a window
// that closes when it is moved would.
class SelfDestroyingHost : public ButtonHost {
public:
    bool destroyOnMove = false;
    int destroys = 0;
    int messagesAfterDestroy = 0;

    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (destroys > 0 && msg != WM_NCDESTROY)
            ++messagesAfterDestroy;
        if (msg == WM_DESTROY)
            ++destroys;
        if (msg == WM_WINDOWPOSCHANGED && destroyOnMove) {
            destroyOnMove = false;
            ::DestroyWindow(hwnd);
            result = 0;
            return true;
        }
        return ButtonHost::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    }
};

// A GDK event for `window`, filled by `fill`, put at the end of GDK's queue.
template <class Fill>
void QueueGdkEvent(GtkWidget* window, GdkEventType type, Fill fill)
{
    GdkEvent* e = gdk_event_new(type);
    e->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
    e->any.send_event = TRUE;
    fill(*e);
    gdk_display_put_event(gdk_display_get_default(), e);
    gdk_event_free(e);
}

// Serves the loop until GDK's queue and the X connection hold nothing more.
bool DrainDisplay()
{
    XSync(XDisplay(), False);
    return PumpUntil([] { return gdk_events_pending() == FALSE; });
}

} // namespace

TEST_F(TeardownXvfbTest, DestroyingAWindowWithInputAndConfigureEventsQueuedDropsThem)
{
    SelfDestroyingHost host;
    ASSERT_NE(host.Create(nullptr, 40, 30, 300, 200), nullptr);
    ASSERT_TRUE(ShowAndWait(host, *backend));
    GtkWidget* window = backend->GetGtkWindow(host.m_hWnd);
    ASSERT_TRUE(PumpUntil([&] { return gtk_window_is_active(GTK_WINDOW(window)) != FALSE; }));

    // Events GDK already holds for the window...
    QueueGdkEvent(window, GDK_CONFIGURE, [](GdkEvent& e) {
        e.configure.x = 60;
        e.configure.y = 50;
        e.configure.width = 320;
        e.configure.height = 220;
    });
    QueueGdkEvent(window, GDK_MOTION_NOTIFY, [](GdkEvent& e) {
        e.motion.x = 20;
        e.motion.y = 20;
        gdk_event_set_device(&e, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    });
    QueueGdkEvent(window, GDK_BUTTON_PRESS, [](GdkEvent& e) {
        e.button.button = 1;
        e.button.x = 20;
        e.button.y = 20;
        gdk_event_set_device(&e, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    });
    QueueGdkEvent(window, GDK_FOCUS_CHANGE, [](GdkEvent& e) { e.focus_change.in = FALSE; });
    // ...and more on their way from the X server: a move, pointer and keys.
    Display* dpy = XDisplay();
    XMoveResizeWindow(dpy, XWindowOf(window), 70, 60, 330, 230);
    XClick(window, CPoint(30, 30));
    const KeyCode a = XKeysymToKeycode(dpy, XK_a);
    XTestFakeKeyEvent(dpy, a, True, 0);
    XTestFakeKeyEvent(dpy, a, False, 0);
    XSync(dpy, False);

    const HWND hwnd = host.m_hWnd;
    host.DestroyWindow();
    EXPECT_EQ(host.destroys, 1);
    EXPECT_EQ(backend->GetGtkWindow(hwnd), nullptr);
    EXPECT_TRUE(DrainDisplay()) << "the queued events were not served";
    EXPECT_EQ(host.messagesAfterDestroy, 0);
}

TEST_F(TeardownXvfbTest, AWindowDestroyedByItsMoveNotificationIsLeftAlone)
{
    SelfDestroyingHost host;
    ASSERT_NE(host.Create(nullptr, 40, 30, 300, 200), nullptr);
    ASSERT_TRUE(ShowAndWait(host, *backend));
    GtkWidget* window = backend->GetGtkWindow(host.m_hWnd);
    ASSERT_TRUE(DrainDisplay());

    // Moved and resized from outside, as a window manager would: the configure
    // event's notification destroys the window before its move and size follow.
    const HWND hwnd = host.m_hWnd;
    host.destroyOnMove = true;
    XMoveResizeWindow(XDisplay(), XWindowOf(window), 90, 80, 340, 240);
    XFlush(XDisplay());
    ASSERT_TRUE(PumpUntil([&] { return host.destroys > 0; })) << "the move did not reach the window";
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(backend->GetGtkWindow(hwnd), nullptr);
    EXPECT_TRUE(DrainDisplay());
    EXPECT_EQ(host.messagesAfterDestroy, 0);
}

// A backend that goes while windows are still open destroys them as
// DestroyWindow does: each host hears WM_DESTROY, and the handle is gone.
TEST_F(TeardownXvfbTest, ABackendThatGoesDestroysItsWindowsWithWmDestroy)
{
    std::unique_ptr<SGtkBackend> own = SGtkBackend::Open();
    ASSERT_NE(own, nullptr);
    SetBackend(own.get());
    SelfDestroyingHost host;
    ASSERT_NE(host.Create(nullptr, 40, 30, 300, 200), nullptr);
    const HWND hwnd = host.m_hWnd;
    ASSERT_TRUE(ShowAndWait(host, *own));
    ASSERT_NE(own->GetGtkWindow(hwnd), nullptr);

    own.reset();
    SetBackend(backend);
    EXPECT_EQ(host.destroys, 1);
    EXPECT_EQ(host.messagesAfterDestroy, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(host.m_hWnd, nullptr);
}
