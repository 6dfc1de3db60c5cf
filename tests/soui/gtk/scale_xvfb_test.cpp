// A change of the desktop's scale factor on a private Xvfb server (through
// XSETTINGS, as a desktop's settings daemon announces it): every window hears
// WM_DPICHANGED with the new DPI and a suggested rectangle, and the backend
// keeps counting in screen pixels: places, sizes, monitors, clicks, drawing.

#include <cstring>
#include <string>
#include <vector>

#include "xvfb_desktop.h"

#include <X11/Xutil.h>

using namespace SOUI;
using namespace xvfbtest;

namespace {

// Announces "Gdk/WindowScalingFactor" as the XSETTINGS manager of screen 0,
// on a connection of its own that lives as long as the program.
class ScaleSettings {
public:
    static void Set(int factor)
    {
        static ScaleSettings settings;
        settings.Publish(factor);
    }

private:
    ScaleSettings() : m_dpy(XOpenDisplay(nullptr))
    {
        if (m_dpy == nullptr)
            return;
        const Window root = DefaultRootWindow(m_dpy);
        const Atom selection = XInternAtom(m_dpy, "_XSETTINGS_S0", False);
        m_window = XCreateSimpleWindow(m_dpy, root, -1, -1, 1, 1, 0, 0, 0);
        XSetSelectionOwner(m_dpy, selection, m_window, CurrentTime);
        XClientMessageEvent ev{};
        ev.type = ClientMessage;
        ev.window = root;
        ev.message_type = XInternAtom(m_dpy, "MANAGER", False);
        ev.format = 32;
        ev.data.l[0] = CurrentTime;
        ev.data.l[1] = static_cast<long>(selection);
        ev.data.l[2] = static_cast<long>(m_window);
        XSendEvent(m_dpy, root, False, StructureNotifyMask, reinterpret_cast<XEvent*>(&ev));
    }

    void Publish(int factor)
    {
        if (m_dpy == nullptr)
            return;
        // The settings in this machine's byte order: header, then one integer.
        const std::string name = "Gdk/WindowScalingFactor";
        std::vector<unsigned char> data;
        const auto put32 = [&](std::uint32_t v) {
            unsigned char b[4];
            std::memcpy(b, &v, 4);
            data.insert(data.end(), b, b + 4);
        };
        const std::uint16_t one = 1;
        data.push_back(*reinterpret_cast<const unsigned char*>(&one) == 1 ? LSBFirst : MSBFirst);
        data.insert(data.end(), 3, 0);
        put32(++m_serial);
        put32(1);
        data.push_back(0); // an integer
        data.push_back(0);
        const auto length = static_cast<std::uint16_t>(name.size());
        unsigned char l[2];
        std::memcpy(l, &length, 2);
        data.insert(data.end(), l, l + 2);
        data.insert(data.end(), name.begin(), name.end());
        while (data.size() % 4 != 0)
            data.push_back(0);
        put32(m_serial);
        put32(static_cast<std::uint32_t>(factor));
        const Atom property = XInternAtom(m_dpy, "_XSETTINGS_SETTINGS", False);
        XChangeProperty(m_dpy, m_window, property, property, 8, PropModeReplace, data.data(),
                        static_cast<int>(data.size()));
        XFlush(m_dpy);
    }

    Display* m_dpy;
    Window m_window = 0;
    std::uint32_t m_serial = 0;
};

class ScaleHost : public ButtonHost {
public:
    struct DpiChange {
        WPARAM wParam;
        CRect suggested;
    };
    std::vector<DpiChange> changes;

    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (msg == WM_DPICHANGED)
            changes.push_back({wParam, *reinterpret_cast<const RECT*>(lParam)});
        return SHostWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    }
};

// A pixel of the X screen, in screen pixels.
Rgb RootPixel(CPoint at)
{
    Display* dpy = XDisplay();
    XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), at.x, at.y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return {-1, -1, -1};
    const unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
}

class ScaleXvfbTest : public XvfbTest {
protected:
    void TearDown() override
    {
        // Back to the factor the other tests expect, whatever happened.
        if (backend != nullptr && backend->GetMonitorScale(nullptr) != 100) {
            ScaleSettings::Set(1);
            PumpUntil([&] { return backend->GetMonitorScale(nullptr) == 100; });
        }
        XvfbTest::TearDown();
    }
};

} // namespace

TEST_F(ScaleXvfbTest, ADoubledDesktopIsToldAndCountedInScreenPixels)
{
    ScaleHost host;
    ASSERT_NE(host.Create(nullptr, 100, 50, 400, 300), nullptr);
    ASSERT_TRUE(ShowAndWait(host, *backend));
    GtkWidget* window = backend->GetGtkWindow(host.m_hWnd);
    ASSERT_EQ(backend->GetMonitorScale(host.m_hWnd), 100);

    ScaleSettings::Set(2);
    ASSERT_TRUE(PumpUntil([&] { return !host.changes.empty(); })) << "no WM_DPICHANGED";
    EXPECT_EQ(host.changes[0].wParam, MAKEWPARAM(192, 192));
    EXPECT_EQ(host.changes[0].suggested, CRect(100, 50, 900, 650));
    EXPECT_EQ(backend->GetMonitorScale(host.m_hWnd), 200);
    EXPECT_EQ(backend->GetMonitorRect(host.m_hWnd), CRect(0, 0, 640, 480)) << "the monitor in screen pixels";
    // The bare host keeps its size to the eye: twice as many screen pixels.
    EXPECT_TRUE(PumpUntil([&] { return XSize(window) == CSize(800, 600); }));
    EXPECT_EQ(backend->GetWindowRect(host.m_hWnd), CRect(100, 50, 900, 650));

    // Placed and sized in screen pixels, as a host that rescaled itself asks.
    host.SetWindowPos(CRect(20, 30, 420, 330));
    EXPECT_TRUE(PumpUntil([&] { return XSize(window) == CSize(400, 300) && XOrigin(window) == CPoint(20, 30); }))
        << XSize(window).cx << " x " << XSize(window).cy << " at " << XOrigin(window).x << "," << XOrigin(window).y;
    host.UpdateWindow();
    EXPECT_TRUE(ServeEventsSoFar());
    EXPECT_EQ(backend->GetWindowRect(host.m_hWnd), CRect(20, 30, 420, 330));

    // Drawn one frame pixel to one screen pixel: the 40-pixel header ends at 40.
    const Rgb accent{0xff, 0x80, 0x00};
    const Rgb grey{0xee, 0xee, 0xee};
    EXPECT_TRUE(PumpUntil([&] { return RootPixel(CPoint(20 + 10, 30 + 38)) == accent; }))
        << RootPixel(CPoint(20 + 10, 30 + 38));
    EXPECT_EQ(RootPixel(CPoint(20 + 10, 30 + 42)), grey);

    // A click lands on the control under it, in screen pixels.
    const CPoint button = host.FindChildByName(L"btn_open")->GetWindowRect().CenterPoint();
    XClick(window, button);
    EXPECT_TRUE(PumpUntil([&] { return host.commands == 1; })) << "the click missed the button";

    host.changes.clear();
    ScaleSettings::Set(1);
    ASSERT_TRUE(PumpUntil([&] { return !host.changes.empty(); }));
    EXPECT_EQ(host.changes[0].wParam, MAKEWPARAM(96, 96));
    EXPECT_EQ(host.changes[0].suggested, CRect(20, 30, 220, 180));
    EXPECT_EQ(backend->GetMonitorScale(host.m_hWnd), 100);
    host.DestroyWindow();
}
