// What the desktop tells native windows: a new place, a new screen size, a new
// monitor scale. The headless backend sends it as the desktop backend does.

#include <utility>
#include <vector>

#include "soui/native_notify.h"
#include "soui_fixture.h"

using namespace SOUI;

namespace {

struct Seen {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    CRect rect; // the WINDOWPOS or suggested RECT, read during the send
};

// Notes the messages the desktop sends; may destroy a window when told of a
// display change, or itself when told of a move, as a handler is free to.
class RecordingHost : public SHostWnd {
public:
    RecordingHost() : SHostWnd(L"LAYOUT:main") {}
    std::vector<Seen> seen;
    HWND destroyOnDisplayChange = nullptr;
    bool destroyOnPosChanged = false;

    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (msg == WM_WINDOWPOSCHANGED) {
            const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
            seen.push_back({msg, pos->flags, 0, CRect(pos->x, pos->y, pos->x + pos->cx, pos->y + pos->cy)});
            if (std::exchange(destroyOnPosChanged, false))
                ::DestroyWindow(hwnd);
        } else if (msg == WM_DPICHANGED) {
            seen.push_back({msg, wParam, 0, *reinterpret_cast<const RECT*>(lParam)});
        } else if (msg == WM_MOVE || msg == WM_SIZE || msg == WM_DISPLAYCHANGE) {
            seen.push_back({msg, wParam, lParam, CRect()});
            if (msg == WM_DISPLAYCHANGE && destroyOnDisplayChange != nullptr)
                ::DestroyWindow(std::exchange(destroyOnDisplayChange, nullptr));
        }
        return SHostWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    }
    std::vector<UINT> Messages() const
    {
        std::vector<UINT> m;
        for (const Seen& s : seen)
            m.push_back(s.msg);
        return m;
    }
};

using DesktopChangeTest = SouiTest;

} // namespace

TEST(DesktopChangeValues, TheDesktopScaleComesFromTheScaleFactorAndTheFontDpi)
{
    struct Case {
        int factor;
        double fontDpi;
        int scale;
    };
    const Case cases[] = {
        {1, -1, 100},  {1, 0, 100},   {1, 96, 100}, // nothing set: 100 %
        {1, 120, 125}, {1, 144, 150},               // Xft.dpi alone: 125 %, 150 %
        {2, 96, 200},  {2, 192, 200}, {2, -1, 200}, // doubled, font DPI scaled or not
        {0, 144, 150},                              // no factor counts as 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopScalePercent(c.factor, c.fontDpi), c.scale) << c.factor << " " << c.fontDpi;
}

TEST(DesktopChangeValues, ScreenSizeDpiAndSuggestedRectangle)
{
    EXPECT_EQ(DisplayChangeLParam(CSize(1920, 1080)), MAKELPARAM(1920, 1080));
    EXPECT_EQ(LOWORD(static_cast<DWORD_PTR>(DisplayChangeLParam(CSize(3840, 2160)))), 3840);
    EXPECT_EQ(HIWORD(static_cast<DWORD_PTR>(DisplayChangeLParam(CSize(3840, 2160)))), 2160);

    struct Case {
        int scale;
        int dpi;
    };
    for (const Case c : {Case{100, 96}, {125, 120}, {150, 144}, {175, 168}, {200, 192}, {300, 288}}) {
        EXPECT_EQ(DpiFromScale(c.scale), c.dpi) << c.scale;
        const WPARAM w = DpiChangedWParam(c.scale);
        EXPECT_EQ(LOWORD(static_cast<DWORD_PTR>(w)), c.dpi) << c.scale;
        EXPECT_EQ(HIWORD(static_cast<DWORD_PTR>(w)), c.dpi) << c.scale;
        // What the window base reads back from it: the scale in percent.
        EXPECT_EQ(HIWORD(static_cast<DWORD_PTR>(w)) * 100 / 96, c.scale) << c.scale;
    }

    struct RectCase {
        CRect window;
        int from, to;
        CRect suggested;
    };
    const RectCase rects[] = {
        {{100, 50, 500, 350}, 100, 200, {100, 50, 900, 650}},   // top-left stays, size doubles
        {{100, 50, 900, 650}, 200, 100, {100, 50, 500, 350}},   // and back
        {{-300, 20, 100, 320}, 100, 150, {-300, 20, 300, 470}}, // on a monitor left of the primary
        {{0, 0, 401, 301}, 100, 125, {0, 0, 501, 376}},         // truncated, as integer scaling is
        {{10, 10, 20, 20}, 0, 200, {10, 10, 20, 20}},           // no old scale: unchanged
    };
    for (const RectCase& c : rects)
        EXPECT_EQ(SuggestedDpiRect(c.window, c.from, c.to), c.suggested) << c.from << "->" << c.to;
}

TEST_F(DesktopChangeTest, MovingAndSizingTellTheWindowWhatChanged)
{
    RecordingHost host;
    ASSERT_NE(host.Create(nullptr, 10, 20, 400, 300), nullptr);
    struct Case {
        CRect to;
        UINT swp;
        std::vector<UINT> messages;
        UINT flags; // of the WINDOWPOS
        CRect rect;
    };
    const Case cases[] = {
        {{50, 60, 450, 360}, 0, {WM_WINDOWPOSCHANGED, WM_MOVE}, SWP_NOSIZE, {50, 60, 450, 360}},
        {{0, 0, 500, 320}, SWP_NOMOVE, {WM_WINDOWPOSCHANGED, WM_SIZE}, SWP_NOMOVE, {50, 60, 550, 380}},
        {{5, 6, 105, 106}, 0, {WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}, 0, {5, 6, 105, 106}},
        {{5, 6, 105, 106}, 0, {}, 0, {}}, // nothing changed: nothing said
        {{70, 80, 0, 0}, SWP_NOMOVE | SWP_NOSIZE, {}, 0, {}},
    };
    for (const Case& c : cases) {
        host.seen.clear();
        host.SetWindowPos(c.to, c.swp | SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(host.Messages(), c.messages) << c.to.left << "," << c.to.top;
        if (c.messages.empty())
            continue;
        EXPECT_EQ(host.seen[0].rect, c.rect);
        EXPECT_EQ(host.seen[0].wParam & (SWP_NOMOVE | SWP_NOSIZE), c.flags);
        for (const Seen& s : host.seen) {
            if (s.msg == WM_MOVE) {
                EXPECT_EQ(s.lParam, MAKELPARAM(c.rect.left, c.rect.top));
            } else if (s.msg == WM_SIZE) {
                EXPECT_EQ(s.lParam, MAKELPARAM(c.rect.Width(), c.rect.Height()));
            }
        }
    }
    EXPECT_EQ(host.GetWindowRect(), CRect(5, 6, 105, 106));
}

// The notification reads the new rectangle after the window may be gone: a
// handler that destroys it frees the backend's record of it.
TEST_F(DesktopChangeTest, AWindowDestroyedByItsMoveNotificationHearsNothingMore)
{
    RecordingHost host;
    ASSERT_NE(host.Create(nullptr, 10, 20, 400, 300), nullptr);
    const HWND hwnd = host.m_hWnd;
    host.seen.clear();
    host.destroyOnPosChanged = true;
    host.SetWindowPos(CRect(50, 60, 300, 260), SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(host.Messages(), std::vector<UINT>{WM_WINDOWPOSCHANGED});
}

TEST_F(DesktopChangeTest, ASizeChangeSaysWhetherTheWindowIsMaximised)
{
    RecordingHost host;
    ASSERT_NE(host.Create(nullptr, 10, 20, 400, 300), nullptr);
    const auto sizeTypes = [&] {
        std::vector<WPARAM> types;
        for (const Seen& s : host.seen)
            if (s.msg == WM_SIZE)
                types.push_back(s.wParam);
        return types;
    };
    host.seen.clear();
    host.ShowWindow(SW_SHOWMAXIMIZED);
    EXPECT_EQ(sizeTypes(), std::vector<WPARAM>{SIZE_MAXIMIZED});
    host.seen.clear();
    host.ShowWindow(SW_RESTORE);
    EXPECT_EQ(host.GetWindowRect(), CRect(10, 20, 410, 320)) << "restoring goes back to the old place";
    host.SetWindowPos(CRect(10, 20, 300, 200), SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(sizeTypes(), (std::vector<WPARAM>{SIZE_RESTORED, SIZE_RESTORED}));

    // Minimised while maximised, restored: maximised again, at the work area.
    host.ShowWindow(SW_SHOWMAXIMIZED);
    const CRect maximised = host.GetWindowRect();
    host.ShowWindow(SW_MINIMIZE);
    host.ShowWindow(SW_RESTORE);
    EXPECT_EQ(host.GetWindowRect(), maximised);
    EXPECT_TRUE(backend->IsZoomed(host.m_hWnd));
}

TEST_F(DesktopChangeTest, EveryWindowHearsOfANewScreenSizeEvenWhenOneIsDestroyedMeanwhile)
{
    RecordingHost first;
    RecordingHost second;
    RecordingHost third;
    ASSERT_NE(first.Create(nullptr, 0, 0, 200, 100), nullptr);
    ASSERT_NE(second.Create(first.m_hWnd, 0, 0, 200, 100), nullptr);
    ASSERT_NE(third.Create(nullptr, 0, 0, 200, 100), nullptr);
    // Whichever window hears first destroys one of the others.
    for (RecordingHost* h : {&first, &second, &third})
        h->destroyOnDisplayChange = h == &second ? third.m_hWnd : second.m_hWnd;

    const CRect oldMonitor = backend->GetMonitorRect(nullptr);
    const CRect oldWork = backend->GetMonitorWorkRect(nullptr);
    backend->InjectDisplayChange(CRect(0, 0, 1280, 720), CRect(0, 0, 1280, 690));
    EXPECT_EQ(backend->GetMonitorRect(first.m_hWnd), CRect(0, 0, 1280, 720));
    EXPECT_EQ(backend->GetMonitorWorkRect(first.m_hWnd), CRect(0, 0, 1280, 690));
    int told = 0;
    for (RecordingHost* h : {&first, &second, &third}) {
        for (const Seen& s : h->seen) {
            if (s.msg != WM_DISPLAYCHANGE)
                continue;
            ++told;
            EXPECT_EQ(s.lParam, MAKELPARAM(1280, 720));
            EXPECT_EQ(s.wParam, 32u);
        }
    }
    // Two windows lived to hear it; the destroyed one was skipped, not crashed on.
    EXPECT_EQ(told, 2);
    backend->InjectDisplayChange(oldMonitor, oldWork);
}

TEST_F(DesktopChangeTest, AScaleChangeSuggestsTheScaledRectangleAndASameScaleSaysNothing)
{
    RecordingHost host;
    ASSERT_NE(host.Create(nullptr, 100, 50, 400, 300), nullptr);
    const int oldScale = backend->GetMonitorScale(host.m_hWnd);
    ASSERT_EQ(oldScale, 100);

    backend->InjectScaleChange(150);
    EXPECT_EQ(backend->GetMonitorScale(host.m_hWnd), 150);
    ASSERT_EQ(host.Messages(), (std::vector<UINT>{WM_DPICHANGED}));
    EXPECT_EQ(host.seen[0].wParam, MAKEWPARAM(144, 144));
    EXPECT_EQ(host.seen[0].rect, CRect(100, 50, 700, 500));

    host.seen.clear();
    backend->InjectScaleChange(150);
    EXPECT_TRUE(host.seen.empty()) << "the scale did not change";

    // The bare host does not resize itself (the window bases do), so the
    // suggestion going back is computed from the unchanged 400 x 300.
    backend->InjectScaleChange(oldScale);
    ASSERT_EQ(host.Messages(), (std::vector<UINT>{WM_DPICHANGED}));
    EXPECT_EQ(host.seen[0].wParam, MAKEWPARAM(96, 96));
    EXPECT_EQ(host.seen[0].rect, CRect(100, 50, 366, 250));
}
