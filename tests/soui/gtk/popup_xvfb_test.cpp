// Owned pop-ups (a drop-down list, a tooltip) on a private Xvfb server: placed
// at their screen position, kept above their owner, given input, and left in
// place while the owner is dragged by its caption; translucent windows drawn
// opaque where no compositor runs; minimise, restore and Present with them.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "xvfb_desktop.h"

using namespace SOUI;
using namespace xvfbtest;

namespace {

constexpr DWORD kDropDownFlags = NWF_POPUP | NWF_NOACTIVATE | NWF_TOPMOST | NWF_TOOLWINDOW;

class CaptionHost : public SHostWnd {
public:
    CaptionHost() : SHostWnd(L"LAYOUT:controls") {}
};

// The X server's stacking order of top-level windows, bottom first.
std::vector<Window> XStacking()
{
    Display* dpy = XDisplay();
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> order;
    if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count) != 0) {
        order.assign(children, children + count);
        XFree(children);
    }
    return order;
}

// Whether this program holds the pointer (as during a window move).
bool PointerGrabbed()
{
    GdkDisplay* display = gdk_display_get_default();
    return gdk_display_device_is_grabbed(display, gdk_seat_get_pointer(gdk_display_get_default_seat(display)));
}

bool XAbove(GtkWidget* upper, GtkWidget* lower)
{
    const std::vector<Window> order = XStacking();
    const auto u = std::find(order.begin(), order.end(), XWindowOf(upper));
    const auto l = std::find(order.begin(), order.end(), XWindowOf(lower));
    return u != order.end() && l != order.end() && u > l;
}

using PopupXvfbTest = XvfbTest;

} // namespace

TEST_F(PopupXvfbTest, APopupSitsAtItsScreenPositionAboveItsOwnerAndTakesClicks)
{
    CaptionHost owner;
    ButtonHost popup;
    ASSERT_NE(owner.Create(nullptr, 40, 30, 400, 300), nullptr);
    ASSERT_TRUE(ShowAndWait(owner, *backend));
    ASSERT_NE(popup.CreateEx(owner.m_hWnd, kDropDownFlags, 300, 200, 240, 160), nullptr);
    popup.ShowWindow(SW_SHOWNOACTIVATE);
    popup.UpdateWindow();
    GtkWidget* ownerWindow = backend->GetGtkWindow(owner.m_hWnd);
    GtkWidget* popupWindow = backend->GetGtkWindow(popup.m_hWnd);
    ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(popupWindow) != FALSE; }));

    EXPECT_TRUE(PumpUntil([&] { return XOrigin(popupWindow) == CPoint(300, 200); }))
        << "the pop-up is at " << XOrigin(popupWindow).x << "," << XOrigin(popupWindow).y;
    EXPECT_TRUE(PumpUntil([&] { return XSize(popupWindow) == CSize(240, 160); }))
        << "the pop-up is " << XSize(popupWindow).cx << " x " << XSize(popupWindow).cy;
    EXPECT_TRUE(ServeEventsSoFar());
    EXPECT_EQ(popup.GetWindowRect(), CRect(300, 200, 540, 360));
    EXPECT_TRUE(XAbove(popupWindow, ownerWindow));
    EXPECT_EQ(backend->GetFocus(), owner.m_hWnd) << "a drop-down does not take the focus";

    const CPoint button = popup.FindChildByName(L"btn_open")->GetWindowRect().CenterPoint();
    XClick(popupWindow, button);
    EXPECT_TRUE(PumpUntil([&] { return popup.commands == 1; })) << "the pop-up did not get the click";

    // The owner raised (clicked, presented) keeps its pop-up above it.
    backend->Present(owner.m_hWnd);
    EXPECT_TRUE(PumpUntil([&] { return XAbove(popupWindow, ownerWindow); })) << "the owner covered its pop-up";

    // Dragging the owner by its caption moves the owner only.
    Display* dpy = XDisplay();
    const CPoint grip = XOrigin(ownerWindow) + CPoint(250, 15);
    XTestFakeMotionEvent(dpy, -1, grip.x, grip.y, 0);
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XFlush(dpy);
    EXPECT_TRUE(PumpUntil([] { return PointerGrabbed(); })) << "the caption did not start the move";
    for (int step = 1; step <= 5; ++step) {
        XTestFakeMotionEvent(dpy, -1, grip.x + step * 10, grip.y + step * 6, 0);
        XFlush(dpy);
        const CPoint to(40 + step * 10, 30 + step * 6);
        EXPECT_TRUE(PumpUntil([&] { return XOrigin(ownerWindow) == to; }))
            << "step " << step << " left the owner at " << XOrigin(ownerWindow).x << "," << XOrigin(ownerWindow).y;
    }
    XTestFakeButtonEvent(dpy, 1, False, 0);
    XFlush(dpy);
    EXPECT_TRUE(PumpUntil([&] { return !PointerGrabbed(); })) << "the pointer stayed grabbed after the drag";
    EXPECT_TRUE(PumpUntil([&] { return owner.GetWindowRect().TopLeft() == CPoint(90, 60); }))
        << "the caption drag left the owner at " << owner.GetWindowRect().left << "," << owner.GetWindowRect().top;
    EXPECT_EQ(XOrigin(ownerWindow), CPoint(90, 60));
    EXPECT_EQ(XOrigin(popupWindow), CPoint(300, 200));
    EXPECT_TRUE(XAbove(popupWindow, ownerWindow));
    XClick(popupWindow, button);
    EXPECT_TRUE(PumpUntil([&] { return popup.commands == 2; })) << "the pop-up lost its input";

    // A quick click on the caption moves nothing and keeps nothing grabbed:
    // once it is handled, the next click still reaches the pop-up.
    XClick(ownerWindow, CPoint(250, 15));
    EXPECT_TRUE(ServeEventsSoFar());
    EXPECT_EQ(owner.GetWindowRect().TopLeft(), CPoint(90, 60));
    EXPECT_EQ(XOrigin(ownerWindow), CPoint(90, 60));
    XClick(popupWindow, button);
    EXPECT_TRUE(PumpUntil([&] { return popup.commands == 3; })) << "the quick click left the pointer grabbed";
    EXPECT_FALSE(PointerGrabbed());

    // Minimise, restore and Present of the owner with its pop-up open.
    owner.ShowWindow(SW_MINIMIZE);
    EXPECT_TRUE(backend->IsIconic(owner.m_hWnd));
    EXPECT_TRUE(IsIconic(owner.m_hWnd));
    owner.ShowWindow(SW_RESTORE);
    EXPECT_FALSE(backend->IsIconic(owner.m_hWnd));
    EXPECT_TRUE(PumpUntil([&] { return XAbove(popupWindow, ownerWindow); }));
    owner.ShowWindow(SW_MINIMIZE);
    backend->Present(owner.m_hWnd);
    EXPECT_FALSE(backend->IsIconic(owner.m_hWnd));
    EXPECT_EQ(backend->GetFocus(), owner.m_hWnd);
    EXPECT_TRUE(PumpUntil([&] { return XAbove(popupWindow, ownerWindow); }));

    // The window manager's close reaches the owner, which closes and takes its
    // pop-up with it.
    gtk_window_close(GTK_WINDOW(ownerWindow));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(owner.m_hWnd); }));
    EXPECT_FALSE(IsWindow(popup.m_hWnd));
    EXPECT_EQ(popup.m_hWnd, nullptr);
}

TEST_F(PopupXvfbTest, ATranslucentWindowIsDrawnOpaqueOverWhiteWithoutACompositor)
{
    GdkScreen* screen = gdk_screen_get_default();
    ASSERT_FALSE(gdk_screen_is_composited(screen)) << "Xvfb runs no compositor";
    SHostWnd glass(L"LAYOUT:glass");
    ASSERT_NE(glass.Create(nullptr, 100, 100, 60, 40), nullptr);
    ASSERT_TRUE(ShowAndWait(glass, *backend));
    GtkWidget* window = backend->GetGtkWindow(glass.m_hWnd);
    // Small (and resizable): GTK would make it 200 x 200 unless told otherwise.
    EXPECT_TRUE(PumpUntil([&] { return XSize(window) == CSize(60, 40); }))
        << "the window is " << XSize(window).cx << " x " << XSize(window).cy;
    EXPECT_NE(gtk_widget_get_visual(window), gdk_screen_get_rgba_visual(screen));
    EXPECT_EQ(gdk_visual_get_depth(gtk_widget_get_visual(window)), 24);
    // Half-transparent green with nothing to blend with: the colour as it
    // would be over white (not over black, which reads as a dark smear).
    const auto overWhite = [](const Rgb& c) {
        return std::abs(c.r - 0x7F) <= 1 && c.g == 0xFF && std::abs(c.b - 0x7F) <= 1;
    };
    EXPECT_TRUE(PumpUntil([&] { return overWhite(ScreenPixel(window, 30, 20)); }))
        << "the centre is " << ScreenPixel(window, 30, 20);
    glass.DestroyWindow();
}

// A faint shadow around a card cannot be blended without a compositor: drawn
// over white it would read as a light band around the card (around a dialog
// over its dimmed main window); the window is cut to its card instead.
TEST_F(PopupXvfbTest, AFaintShadowIsCutAwayWithoutACompositor)
{
    GdkWindow* root = gdk_get_default_root_window();
    const auto rootPixel = [root](int x, int y) {
        GdkPixbuf* pb = gdk_pixbuf_get_from_window(root, x, y, 1, 1);
        if (pb == nullptr)
            return Rgb{-1, -1, -1};
        const guchar* p = gdk_pixbuf_get_pixels(pb);
        const Rgb c{p[0], p[1], p[2]};
        g_object_unref(pb);
        return c;
    };
    const Rgb below = rootPixel(205, 205);
    SHostWnd shadowed(L"LAYOUT:shadowed");
    ASSERT_NE(shadowed.Create(nullptr, 200, 200, 60, 40), nullptr);
    ASSERT_TRUE(ShowAndWait(shadowed, *backend));
    // The card is drawn; the shadow's place shows what lies below.
    EXPECT_TRUE(PumpUntil([&] {
        return rootPixel(230, 220) == Rgb{255, 255, 255};
    })) << "the card is "
        << rootPixel(230, 220);
    EXPECT_EQ(rootPixel(205, 205), below) << "the shadow is drawn over white";
    shadowed.DestroyWindow();
}
