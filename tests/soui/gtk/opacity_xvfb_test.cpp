// A host window's opacity, as the GTK backend hands it to the X server
// (_NET_WM_WINDOW_OPACITY, which a compositor reads).

// The desktop first: its gtest must come before X11's macros.
#include "xvfb_desktop.h"

#include <X11/Xatom.h>

#include <optional>

using namespace SOUI;
using namespace xvfbtest;

namespace {

using XvfbOpacityTest = XvfbTest;

// The window's _NET_WM_WINDOW_OPACITY, none when it is not set.
std::optional<unsigned long> XOpacity(Window w)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(XDisplay(), w, XInternAtom(XDisplay(), "_NET_WM_WINDOW_OPACITY", False), 0, 1, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) != Success ||
        data == nullptr)
        return std::nullopt;
    std::optional<unsigned long> value;
    if (count == 1)
        value = *reinterpret_cast<const unsigned long*>(data) & 0xFFFFFFFFul; // Xlib widens 32-bit items to long
    XFree(data);
    return value;
}

} // namespace

TEST_F(XvfbOpacityTest, TheOpacityReachesTheXServerAndOpaqueClearsIt)
{
    SHostWnd host(L"LAYOUT:droppable");
    ASSERT_NE(host.Create(nullptr, 20, 20), nullptr);
    ASSERT_TRUE(ShowAndWait(host, *backend));
    const Window w = XWindowOf(backend->GetGtkWindow(host.m_hWnd));

    backend->SetWindowOpacity(host.m_hWnd, 0.5);
    ServeEventsSoFar();
    XSync(XDisplay(), False);
    EXPECT_DOUBLE_EQ(backend->GetWindowOpacity(host.m_hWnd), 0.5);
    const std::optional<unsigned long> half = XOpacity(w);
    ASSERT_TRUE(half.has_value());
    EXPECT_NEAR(static_cast<double>(*half) / 0xFFFFFFFFul, 0.5, 0.01);

    backend->SetWindowOpacity(host.m_hWnd, 2.0);
    ServeEventsSoFar();
    XSync(XDisplay(), False);
    EXPECT_DOUBLE_EQ(backend->GetWindowOpacity(host.m_hWnd), 1.0);
    const std::optional<unsigned long> whole = XOpacity(w);
    EXPECT_TRUE(!whole.has_value() || *whole == 0xFFFFFFFFul);
    host.DestroyWindow();
}
