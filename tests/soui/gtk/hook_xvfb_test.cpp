// A real GTK window under Xvfb, subclassed with the foundation's window hooks:
// the hook sees what the desktop backend sends (moves, mouse input, a new
// screen size), can follow the window with another one, and unhooking gives
// the window its own handling back.

#include <string>
#include <vector>

#include "hook/hook_registry.h"
#include "xvfb_desktop.h"

#include <X11/extensions/Xrandr.h>

using namespace SOUI;
using namespace xvfbtest;

namespace {

struct Heard {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    CRect rect; // of a WM_WINDOWPOSCHANGED
};

using HookXvfbTest = XvfbTest;

} // namespace

TEST_F(HookXvfbTest, AHookSeesMovesAndClicksFollowsTheWindowAndUnhookingRestoresIt)
{
    ButtonHost owner;
    ButtonHost follower;
    ASSERT_NE(owner.Create(nullptr, 40, 30, 400, 300), nullptr);
    ASSERT_NE(follower.Create(owner.m_hWnd, 0, 0, 120, 60), nullptr);
    ASSERT_TRUE(ShowAndWait(owner, *backend));
    ASSERT_TRUE(ShowAndWait(follower, *backend));
    const LONG_PTR ownProc = GetWindowLongPtrW(owner.m_hWnd, GWLP_WNDPROC);

    std::vector<Heard> heard;
    bool swallowClicks = true;
    HWND hook = nullptr;
    const auto pre = [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg != WM_LBUTTONDOWN && msg != WM_LBUTTONUP)
            return 1;
        heard.push_back({msg, wParam, lParam, CRect()});
        return swallowClicks ? 0 : 1;
    };
    // After the window's own handling, as a window that follows its owner:
    // it sits 22 pixels from the owner's right edge and 50 from its bottom.
    const auto post = [&](HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg == WM_WINDOWPOSCHANGED) {
            const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
            heard.push_back({msg, pos->flags, 0, CRect(pos->x, pos->y, pos->x + pos->cx, pos->y + pos->cy)});
            if (IsWindow(follower.m_hWnd)) {
                const CRect o = backend->GetWindowRect(wnd);
                const CRect f = follower.GetWindowRect();
                follower.SetWindowPos(CRect(CPoint(o.right - 22 - f.Width(), o.bottom - 50 - f.Height()), f.Size()));
            }
        } else if (msg == WM_MOVE) {
            heard.push_back({msg, wParam, lParam, CRect()});
        }
        return 1;
    };
    ASSERT_EQ(HookWndProc(&hook, owner.m_hWnd, pre, post), 0);
    EXPECT_EQ(hook, owner.m_hWnd);

    // Moved from outside, as the window manager or a caption drag does.
    GtkWidget* ownerWindow = backend->GetGtkWindow(owner.m_hWnd);
    GtkWidget* followerWindow = backend->GetGtkWindow(follower.m_hWnd);
    XMoveWindow(XDisplay(), XWindowOf(ownerWindow), 200, 150);
    XFlush(XDisplay());
    const auto heardMove = [&] {
        bool changed = false;
        bool moved = false;
        for (const Heard& h : heard) {
            changed = changed || (h.msg == WM_WINDOWPOSCHANGED && h.rect == CRect(200, 150, 600, 450));
            moved = moved || (h.msg == WM_MOVE && h.lParam == MAKELPARAM(200, 150));
        }
        return changed && moved;
    };
    EXPECT_TRUE(PumpUntil(heardMove)) << "the hook did not hear of the move";
    EXPECT_EQ(owner.GetWindowRect(), CRect(200, 150, 600, 450));
    const CPoint followed(600 - 22 - 120, 450 - 50 - 60);
    EXPECT_TRUE(PumpUntil([&] { return XOrigin(followerWindow) == followed; }))
        << "the follower is at " << XOrigin(followerWindow).x << "," << XOrigin(followerWindow).y;

    // Clicks: the hook sees them first and here keeps them from the window.
    const CPoint button = owner.FindChildByName(L"btn_open")->GetWindowRect().CenterPoint();
    heard.clear();
    XClick(ownerWindow, button);
    EXPECT_TRUE(PumpUntil([&] { return heard.size() >= 2; }));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].msg, WM_LBUTTONDOWN);
    EXPECT_EQ(heard[0].wParam & MK_LBUTTON, MK_LBUTTON);
    EXPECT_EQ(heard[0].lParam, MAKELPARAM(button.x, button.y));
    EXPECT_EQ(heard[1].msg, WM_LBUTTONUP);
    EXPECT_TRUE(ServeEventsSoFar());
    EXPECT_EQ(owner.commands, 0) << "the hook swallowed the click";

    // Unhooked: the window's own procedure is back and the button works.
    EXPECT_EQ(UnHookWndProc(&hook), 0);
    EXPECT_EQ(hook, nullptr);
    EXPECT_EQ(GetWindowLongPtrW(owner.m_hWnd, GWLP_WNDPROC), ownProc);
    heard.clear();
    XClick(ownerWindow, button);
    EXPECT_TRUE(PumpUntil([&] { return owner.commands == 1; })) << "the window's own handling did not come back";
    XMoveWindow(XDisplay(), XWindowOf(ownerWindow), 60, 40);
    XFlush(XDisplay());
    EXPECT_TRUE(PumpUntil([&] { return owner.GetWindowRect().TopLeft() == CPoint(60, 40); }));
    EXPECT_TRUE(heard.empty()) << "a removed hook still heard messages";
    EXPECT_EQ(XOrigin(followerWindow), followed) << "a removed hook still moved the follower";
    follower.DestroyWindow();
    owner.DestroyWindow();
}

namespace {

// Sets the screen's only monitor to a mode of the given size (made when the
// server has none), through RandR as a display settings tool does. The mode
// made, 0 when the server already had one or the change failed.
RRMode SetMonitorSize(unsigned width, unsigned height, RRMode* made)
{
    Display* dpy = XDisplay();
    const Window root = DefaultRootWindow(dpy);
    XRRScreenResources* res = XRRGetScreenResources(dpy, root);
    if (res == nullptr || res->noutput < 1)
        return 0;
    RROutput output = res->outputs[0];
    XRROutputInfo* info = XRRGetOutputInfo(dpy, res, output);
    RRMode mode = 0;
    for (int i = 0; i < res->nmode; ++i)
        if (res->modes[i].width == width && res->modes[i].height == height)
            mode = res->modes[i].id;
    if (mode == 0) {
        const std::string name = std::to_string(width) + "x" + std::to_string(height) + "_test";
        XRRModeInfo m{};
        m.width = width;
        m.height = height;
        m.hTotal = width;
        m.vTotal = height;
        m.dotClock = static_cast<unsigned long>(width) * height * 60;
        m.name = const_cast<char*>(name.c_str());
        m.nameLength = static_cast<unsigned>(name.size());
        mode = XRRCreateMode(dpy, root, &m);
        XRRAddOutputMode(dpy, output, mode);
        *made = mode;
    }
    const Status s = XRRSetCrtcConfig(dpy, res, info->crtc, CurrentTime, 0, 0, mode, RR_Rotate_0, &output, 1);
    XRRFreeOutputInfo(info);
    XRRFreeScreenResources(res);
    XSync(dpy, False);
    return s == RRSetConfigSuccess ? mode : 0;
}

} // namespace

TEST_F(HookXvfbTest, ANewScreenSizeReachesEveryWindow)
{
    ButtonHost first;
    ButtonHost second;
    ASSERT_NE(first.Create(nullptr, 10, 10, 200, 100), nullptr);
    ASSERT_NE(second.Create(first.m_hWnd, 20, 200, 200, 100), nullptr);
    ASSERT_TRUE(ShowAndWait(first, *backend));
    std::vector<LPARAM> firstHeard;
    std::vector<LPARAM> secondHeard;
    HWND hooks[2] = {};
    const auto recorder = [](std::vector<LPARAM>& into) {
        return [&into](HWND, UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
            if (msg == WM_DISPLAYCHANGE)
                into.push_back(lParam);
            return 1;
        };
    };
    ASSERT_EQ(HookWndProc(&hooks[0], first.m_hWnd, recorder(firstHeard), nullptr), 0);
    ASSERT_EQ(HookWndProc(&hooks[1], second.m_hWnd, recorder(secondHeard), nullptr), 0);
    const CRect screen = backend->GetMonitorRect(nullptr);
    ASSERT_EQ(screen, CRect(0, 0, 640, 480));

    RRMode made = 0;
    const auto lastIs = [](const std::vector<LPARAM>& heard, LPARAM lParam) {
        return !heard.empty() && heard.back() == lParam;
    };
    if (SetMonitorSize(400, 300, &made) == 0)
        SKIP_OR_FAIL_IN_CI("this X server cannot change its monitor's size");
    EXPECT_TRUE(PumpUntil([&] { return lastIs(firstHeard, MAKELPARAM(400, 300)); }));
    EXPECT_TRUE(lastIs(secondHeard, MAKELPARAM(400, 300))) << "a hidden window hears it too";
    EXPECT_EQ(backend->GetMonitorRect(first.m_hWnd), CRect(0, 0, 400, 300));

    // Back to the size the other tests expect.
    RRMode none = 0;
    ASSERT_NE(SetMonitorSize(640, 480, &none), 0u);
    EXPECT_TRUE(PumpUntil([&] { return lastIs(firstHeard, MAKELPARAM(640, 480)); }));
    EXPECT_EQ(backend->GetMonitorRect(nullptr), screen);
    if (made != 0) {
        XRRScreenResources* res = XRRGetScreenResources(XDisplay(), DefaultRootWindow(XDisplay()));
        XRRDeleteOutputMode(XDisplay(), res->outputs[0], made);
        XRRDestroyMode(XDisplay(), made);
        XRRFreeScreenResources(res);
        XSync(XDisplay(), False);
    }
    for (HWND& h : hooks)
        UnHookWndProc(&h);
}
