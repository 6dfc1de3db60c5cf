// The web view's input as the engine receives it: positions in engine
// pixels, key flags, the caption band that drags the host, the pointer's look.

#include "web/page_functions.h"
#include "webview_fixture.h"
#include "win/messages.h"
#include "win/ui.h"

using namespace SOUI;

namespace {

// Builds the record the fake engine keeps for one mouse call: the view's number, then the message,
// x, y and flags, space separated. For example, Event(WM_LBUTTONDOWN, 50, 40, 1) gives "#1 513 50
// 40 1".
std::string Event(UINT msg, int x, int y, unsigned flags)
{
    return "#1 " + std::to_string(msg) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
           std::to_string(flags);
}

TEST_F(WebViewTest, KeyFlagsCarryRepeatAndExtendedBits)
{
    // WkeKeyFlags turns lParam bit 30 (key already down) into 0x4000 and bit 24 (extended key)
    // into 0x100. The repeat count, the scan code and bit 31 add nothing. The fourth row sets both
    // bits plus 0x1E0001, giving 0x4000 | 0x100 = 0x4100.
    const struct {
        LPARAM lParam;
        unsigned flags;
    } cases[] = {
        {0, 0},
        {LPARAM{1} << 30, 0x4000},
        {LPARAM{1} << 24, 0x100},
        {(LPARAM{1} << 30) | (LPARAM{1} << 24) | 0x1E0001, 0x4100},
        {LPARAM{1} << 31, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WkeKeyFlags(c.lParam), c.flags) << std::hex << c.lParam;

    SWkeWebkit* web = Create(L"");
    bool handled = false;
    // The key-down carries bits 30 and 24, so its record reads 16640 (0x4100). The key-up has only
    // bit 24, so it reads 256 (0x100). WM_CHAR with lParam 0 has flags 0, and 39 is VK_RIGHT's
    // code.
    web->SSendMessage(WM_KEYDOWN, VK_RIGHT, (LPARAM{1} << 30) | (LPARAM{1} << 24), &handled);
    EXPECT_TRUE(handled);
    web->SSendMessage(WM_CHAR, L'a', 0, &handled);
    web->SSendMessage(WM_KEYUP, VK_RIGHT, LPARAM{1} << 24, &handled);
    EXPECT_EQ(fake.CallsOf("wkeFireKeyDownEvent"), std::vector<std::string>{"#1 39 16640 0 0"});
    EXPECT_EQ(fake.CallsOf("wkeFireKeyPressEvent"), std::vector<std::string>{"#1 97 0 0 0"});
    EXPECT_EQ(fake.CallsOf("wkeFireKeyUpEvent"), std::vector<std::string>{"#1 39 256 0 0"});
    // A key the page does not take goes on to the kit.
    fake.SetEventsHandled(web->GetWebView(), false);
    web->SSendMessage(WM_KEYDOWN, VK_RIGHT, 0, &handled);
    EXPECT_FALSE(handled);
    // The dialog code is 0xFFFF, with every bit set, whatever the view's state.
    EXPECT_EQ(SWkeWebkit::OnGetDlgCode(), 0xFFFFu);
}

TEST_F(WebViewTest, ThePointerFollowsTheEnginesCursorKind)
{
    // Kinds 0 to 5 each have their own shape. The resize kinds fall into four size shapes, 29 is
    // SizeAll, and every other kind shown falls back to Arrow: 20, 28 and the negative -1.
    const struct {
        int kind;
        CursorKind shape;
    } cases[] = {
        {0, CursorKind::Arrow},     {1, CursorKind::Cross},    {2, CursorKind::Hand},      {3, CursorKind::IBeam},
        {4, CursorKind::Wait},      {5, CursorKind::Help},     {6, CursorKind::SizeWE},    {13, CursorKind::SizeWE},
        {15, CursorKind::SizeWE},   {19, CursorKind::SizeWE},  {7, CursorKind::SizeNS},    {10, CursorKind::SizeNS},
        {14, CursorKind::SizeNS},   {18, CursorKind::SizeNS},  {8, CursorKind::SizeNESW},  {12, CursorKind::SizeNESW},
        {16, CursorKind::SizeNESW}, {9, CursorKind::SizeNWSE}, {11, CursorKind::SizeNWSE}, {17, CursorKind::SizeNWSE},
        {29, CursorKind::SizeAll},  {20, CursorKind::Arrow},   {28, CursorKind::Arrow},    {-1, CursorKind::Arrow},
    };
    SWkeWebkit* web = Create(L"");
    // x grows by one each case, so every case's WM_MOUSEMOVE lands on a new point.
    int x = 100;
    for (const auto& c : cases) {
        fake.SetCursor(web->GetWebView(), c.kind);
        ASSERT_TRUE(backend->InjectMouse(host.m_hWnd, WM_MOUSEMOVE, CPoint(x++, 150)));
        backend->Pump();
        EXPECT_EQ(backend->GetCursorKind(host.m_hWnd), c.shape) << "kind " << c.kind;
    }
}

TEST_F(WebViewTest, APressInTheCaptionBandDragsTheHostAndKeepsItsReleaseFromThePage)
{
    // With caption_height 40 the band takes y from 0 through 40. The press at y=40 drags the host,
    // and y=41 later goes to the page.
    SWkeWebkit* web = Create(L"caption_height=\"40\"");
    ASSERT_TRUE(backend->InjectMouse(host.m_hWnd, WM_LBUTTONDOWN, CPoint(50, 40), MK_LBUTTON));
    backend->Pump();
    // The press asks for one move-drag of the host and still focuses the view. Its release at (60,
    // 45) never reaches the page, so only the down, with flags 1 (MK_LBUTTON), is recorded.
    EXPECT_EQ(backend->MoveDragRequests(), std::vector<HWND>{host.m_hWnd});
    EXPECT_TRUE(web->IsFocused());
    ASSERT_TRUE(backend->InjectMouse(host.m_hWnd, WM_LBUTTONUP, CPoint(60, 45)));
    backend->Pump();
    EXPECT_EQ(fake.CallsOf("wkeFireMouseEvent"), std::vector<std::string>{Event(WM_LBUTTONDOWN, 50, 40, 1)});

    // Below the band the page gets both, and the host does not move.
    fake.ClearCalls();
    backend->ClearMoveDragRequests();
    ASSERT_TRUE(backend->InjectMouse(host.m_hWnd, WM_LBUTTONDOWN, CPoint(50, 41), MK_LBUTTON));
    ASSERT_TRUE(backend->InjectMouse(host.m_hWnd, WM_LBUTTONUP, CPoint(50, 41)));
    backend->Pump();
    EXPECT_TRUE(backend->MoveDragRequests().empty());
    // Outside the band the down keeps MK_LBUTTON (1) and the up reports 0.
    EXPECT_EQ(fake.CallsOf("wkeFireMouseEvent"),
              (std::vector<std::string>{Event(WM_LBUTTONDOWN, 50, 41, 1), Event(WM_LBUTTONUP, 50, 41, 0)}));
}

// After a caption press the drag owns the release. The next press, here of the right button at
// y=100, is not taken as that release, so both its down (flags 2, MK_RBUTTON) and its up reach the
// page.
TEST_F(WebViewTest, AReleaseTheDesktopKeptSwallowsNoLaterOne)
{
    Create(L"caption_height=\"40\"");
    ASSERT_TRUE(backend->InjectMouse(host.m_hWnd, WM_LBUTTONDOWN, CPoint(50, 10), MK_LBUTTON));
    backend->Pump();
    fake.ClearCalls();
    // The move ended on the desktop; the next click is the page's.
    ASSERT_TRUE(backend->InjectMouse(host.m_hWnd, WM_RBUTTONDOWN, CPoint(50, 100), MK_RBUTTON));
    ASSERT_TRUE(backend->InjectMouse(host.m_hWnd, WM_RBUTTONUP, CPoint(50, 100)));
    backend->Pump();
    EXPECT_EQ(fake.CallsOf("wkeFireMouseEvent"),
              (std::vector<std::string>{Event(WM_RBUTTONDOWN, 50, 100, 2), Event(WM_RBUTTONUP, 50, 100, 0)}));
}

TEST_F(WebViewTest, PositionsAndSizesAreInEnginePixels)
{
    // The system at 150 %, the control at 100 %: the engine's pixels are 1.5 of the control's.
    SetSystemDpiScale(150);
    SWkeWebkit* web = Create(L"caption_height=\"10\"");
    // The control is 400 x 300, so the engine gets 600 x 450.
    EXPECT_EQ(fake.CallsOf("wkeResize").back(), "#1 600 450");
    ASSERT_TRUE(backend->InjectMouse(host.m_hWnd, WM_MOUSEMOVE, CPoint(21, 41), MK_SHIFT | MK_CONTROL));
    ASSERT_TRUE(backend->InjectMouse(host.m_hWnd, WM_MBUTTONDOWN, CPoint(100, 200), MK_MBUTTON));
    ASSERT_TRUE(backend->InjectMouse(host.m_hWnd, WM_MBUTTONUP, CPoint(100, 200)));
    ASSERT_TRUE(backend->InjectWheel(host.m_hWnd, CPoint(10, 20), -120, MK_CONTROL));
    backend->Pump();
    // Positions are multiplied by 1.5 and cut toward zero: (21, 41) gives 31.5 and 61.5, which
    // become (31, 61), and (100, 200) becomes (150, 300). The key flags pass through unchanged.
    EXPECT_EQ(
        fake.CallsOf("wkeFireMouseEvent"),
        (std::vector<std::string>{Event(WM_MOUSEMOVE, 31, 61, MK_SHIFT | MK_CONTROL),
                                  Event(WM_MBUTTONDOWN, 150, 300, MK_MBUTTON), Event(WM_MBUTTONUP, 150, 300, 0)}));
    // The wheel record holds the scaled position (10, 20) → (15, 30), then the delta -120
    // unchanged, then flags 8 (MK_CONTROL).
    EXPECT_EQ(fake.CallsOf("wkeFireMouseWheelEvent"), std::vector<std::string>{"#1 15 30 -120 8"});
    fake.SetContentSize(web->GetWebView(), 300, 151);
    // The content size goes back the other way by division and is cut down: 300 / 1.5 = 200, and
    // 151 / 1.5 = 100.67 becomes 100.
    EXPECT_EQ(web->GetContentSize(), CSize(200, 100));
}

TEST_F(WebViewTest, FocusAndLeavingReachThePage)
{
    SWkeWebkit* web = Create(L"");
    EXPECT_TRUE(web->IsFocusable());
    ASSERT_TRUE(backend->InjectMouse(host.m_hWnd, WM_LBUTTONDOWN, CPoint(100, 100), MK_LBUTTON));
    ASSERT_TRUE(backend->InjectMouse(host.m_hWnd, WM_LBUTTONUP, CPoint(100, 100)));
    backend->Pump();
    EXPECT_TRUE(web->IsFocused());
    // The click focuses the view, and the engine hears of it exactly once.
    EXPECT_EQ(fake.CallsOf("wkeSetFocus").size(), 1u);
    web->KillFocus();
    EXPECT_EQ(fake.CallsOf("wkeKillFocus").size(), 1u);
    web->SSendMessage(WM_MOUSELEAVE);
    // A leave goes through wkeMouseEvent, not wkeFireMouseEvent, at position 0, 0 with no flags.
    EXPECT_EQ(fake.CallsOf("wkeMouseEvent"), std::vector<std::string>{Event(WM_MOUSELEAVE, 0, 0, 0)});
}

TEST_F(WebViewTest, APressOrAKeyInTheViewIsTheUsersActionForAWhile)
{
    SWkeWebkit* web = Create(L"caption_height=\"10\"");
    EXPECT_FALSE(HadRecentPageUserAction(web));
    backend->InjectMouse(host.m_hWnd, WM_MOUSEMOVE, CPoint(100, 100));
    backend->Pump();
    // A move alone does not mark a user action. The press at y=100 is below the 10-pixel band, so
    // it counts.
    EXPECT_FALSE(HadRecentPageUserAction(web)) << "moving the pointer is no action";
    ASSERT_TRUE(backend->InjectMouse(host.m_hWnd, WM_RBUTTONDOWN, CPoint(100, 100), MK_RBUTTON));
    backend->Pump();
    EXPECT_TRUE(HadRecentPageUserAction(web));
    // The mark lapses once more than PAGE_USER_ACTION_MS has passed. A typed character sets it
    // again, as a press does.
    backend->Advance(PAGE_USER_ACTION_MS + 1);
    EXPECT_FALSE(HadRecentPageUserAction(web));
    bool handled = false;
    web->SSendMessage(WM_CHAR, L'a', 0, &handled);
    EXPECT_TRUE(HadRecentPageUserAction(web));
}

} // namespace
