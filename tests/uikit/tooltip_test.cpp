// Tooltips: the manager's routing, and the tip windows' timing on the test
// clock, placing and text rules.

#include "uikit/dlg_base_wnd.h"
#include "uikit/mgr_tooltip.h"
#include "uikit/tooltip_cmn.h"
#include "uikit/tooltip_image.h"
#include "uikit_fixture.h"

using namespace SOUI;

namespace {

struct ManagerFactory : IToolTipFactory {
    IToolTip* CreateToolTip(HWND host) override
    {
        // Windows titled TEXT_TIP_TITLE get no manager. Every other host gets a new SMgrTooltip,
        // which DestroyToolTip later deletes.
        return HeadlessBackend().GetTitle(host) == TEXT_TIP_TITLE ? nullptr : new SMgrTooltip;
    }
    void DestroyToolTip(IToolTip* tip) override { delete tip; }
};

class TooltipTest : public UikitTest {
protected:
    void SetUp() override
    {
        UikitTest::SetUp();
        // The factory is set before Create so the host can get its manager from it.
        app->SetToolTipFactory(&factory);
        // The host sits at (50, 60) and is 400 by 300, so the tests' expected screen points add
        // this origin.
        ASSERT_NE(host.Create(nullptr, 50, 60, 400, 300), nullptr);
        host.ShowWindow(SW_SHOWNORMAL);
        host.UpdateWindow();
        ASSERT_NE(host.GetMgrTooltip(), nullptr);
        text = dynamic_cast<STooltipCmn*>(host.GetMgrTooltip()->GetDefaultTip());
        ASSERT_NE(text, nullptr);
    }
    void TearDown() override
    {
        host.DestroyWindow();
        app->SetToolTipFactory(nullptr);
        UikitTest::TearDown();
    }
    void Move(CPoint pt)
    {
        backend->InjectMouse(host.m_hWnd, WM_MOUSEMOVE, pt);
        backend->Pump();
    }
    // The kit gives the tip on the first move over a control; the tip starts
    // waiting on the moves that follow.
    void Hover(CPoint pt)
    {
        Move(pt);
        Move(CPoint(pt.x + 1, pt.y));
    }

    ManagerFactory factory;
    SDlgBaseWnd host{L"LAYOUT:tips"};
    STooltipCmn* text = nullptr;
};

// A tip that notes what the manager hands it.
struct CountingTip : IToolTip {
    int asked = 0;
    int updates = 0;
    // Counts each message and returns false, so it never swallows one.
    bool PreTranslateMessage(MSG*) override { return ++asked, false; }
    void UpdateTip(const TIPID&, const CRect&, const std::wstring&, int) override { ++updates; }
    void ClearTip() override {}
    void RelayEvent(const MSG*) override {}
};

} // namespace

TEST(ImageTipText, LongTextsBreakEvery50CharactersAndAWrittenFeedWins)
{
    struct Case {
        size_t length;
        std::vector<size_t> lines;
    };
    // For runs of 'x', 101 gives lines of 50, 49 and 2, and 120 gives 50, 49 and 21. Each row's
    // lengths add up to the input length.
    const Case cases[] = {{50, {50}}, {51, {50, 1}}, {100, {50, 50}}, {101, {50, 49, 2}}, {120, {50, 49, 21}}};
    for (const Case& c : cases) {
        const std::wstring wrapped = WrapImageTipText(std::wstring(c.length, L'x'));
        std::vector<size_t> lines;
        for (const auto& line : SplitText(wrapped, L'\n'))
            lines.push_back(line.size());
        EXPECT_EQ(lines, c.lines) << c.length;
    }
    // A written backslash-n becomes a real newline, and the 60-character runs on either side are
    // not broken again.
    const std::wstring written = std::wstring(60, L'a') + L"\\n" + std::wstring(60, L'b');
    EXPECT_EQ(WrapImageTipText(written), std::wstring(60, L'a') + L"\n" + std::wstring(60, L'b'));
}

TEST_F(TooltipTest, ATextTipShowsAfterItsDelayAndHidesAfter5000Ms)
{
    // Hover ends at (151, 120) in the host, so the waiting tip sits at (50 + 151, 60 + 120 + 24)
    // on screen, 24 pixels below the mouse.
    Hover(CPoint(150, 120));
    EXPECT_EQ(text->GetText(), L"open");
    EXPECT_FALSE(text->IsWindowVisible());
    // Waiting below the mouse.
    EXPECT_EQ(text->GetWindowRect().TopLeft(), CPoint(50 + 151, 60 + 120 + 24));
    // The tip shows at exactly 300 ms: 299 is not enough, and one more millisecond is.
    backend->Advance(299);
    EXPECT_FALSE(text->IsWindowVisible());
    backend->Advance(1);
    EXPECT_TRUE(text->IsWindowVisible()) << "shown after 300 ms";
    // The tip then stays visible for 5000 ms: it is still shown after 4999 and hidden at the next
    // millisecond.
    backend->Advance(4999);
    EXPECT_TRUE(text->IsWindowVisible());
    backend->Advance(1);
    EXPECT_FALSE(text->IsWindowVisible()) << "hidden after 5000 ms";

    // A click while waiting hides it and clears the text: it stays hidden
    // until the kit gives it the tip again (on entering the control anew).
    Move(CPoint(150, 121));
    backend->InjectMouse(host.m_hWnd, WM_LBUTTONDOWN, CPoint(150, 121));
    backend->Pump();
    EXPECT_TRUE(text->GetText().empty());
    Move(CPoint(152, 121));
    // A full second later the tip is still hidden, because the click cleared its text.
    backend->Advance(1000);
    EXPECT_FALSE(text->IsWindowVisible());

    // Leaving the control hides a shown tip.
    Move(CPoint(10, 10));
    Hover(CPoint(150, 120));
    EXPECT_EQ(text->GetText(), L"open");
    backend->Advance(300);
    ASSERT_TRUE(text->IsWindowVisible());
    Move(CPoint(10, 10));
    EXPECT_FALSE(text->IsWindowVisible());
    EXPECT_TRUE(text->GetText().empty());
}

TEST_F(TooltipTest, MouseMessagesOfOtherWindowsDoNotMoveTheTip)
{
    Hover(CPoint(150, 120));
    backend->Advance(300);
    ASSERT_TRUE(text->IsWindowVisible());
    // Another window's move at a point outside the tool in this window's terms.
    SDlgBaseWnd other(L"LAYOUT:plain");
    ASSERT_NE(other.Create(nullptr, 500, 500, 200, 100), nullptr);
    // The point (5, 5) is in the other window's terms and lies outside the tool; the manager must
    // not act on it for this window's tip.
    MSG msg{other.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), 0, {}};
    host.GetMgrTooltip()->PreTranslateMessage(&msg);
    EXPECT_TRUE(text->IsWindowVisible());
    msg.message = WM_LBUTTONDOWN;
    host.GetMgrTooltip()->RelayEvent(&msg);
    EXPECT_TRUE(text->IsWindowVisible());
    other.DestroyWindow();
}

TEST_F(TooltipTest, ATextTipNearTheMonitorsEdgeIsPulledInside)
{
    // The host moves near the monitor's lower right. The expected right and bottom, 1920 and 1080,
    // are where the tip must stop.
    backend->SetWindowPos(host.m_hWnd, CRect(1800, 1000, 2200, 1300), SWP_NOZORDER);
    Hover(CPoint(150, 120));
    backend->Advance(300);
    ASSERT_TRUE(text->IsWindowVisible());
    const CRect r = text->GetWindowRect();
    EXPECT_EQ(r.right, 1920);
    EXPECT_EQ(r.bottom, 1080);
}

TEST_F(TooltipTest, TheImageTipSitsAboveItsControlInsideItsWindowAndShowsAfter150Ms)
{
    // The manager is given this image tip for "row"; its text comes from "icon", set below.
    auto* image = new STooltip; // deletes itself with its window
    ASSERT_TRUE(image->CreateTipWindow());
    SWindow* row = host.FindChildByName(L"row");
    host.GetMgrTooltip()->SetToolTip(row, image);
    SWindow* icon = host.FindChildByName(L"icon");
    icon->SetToolTipText(L"row tip");
    // The point (10, 210) in the host is over the icon. The image tip takes the text, and the
    // default text tip gets none.
    Hover(CPoint(10, 210));
    EXPECT_EQ(image->GetText(), L"row tip");
    EXPECT_TRUE(text->GetText().empty()) << "the default tip is not asked";
    backend->Advance(150);
    ASSERT_TRUE(image->IsWindowVisible());
    // The bottom is 258: the control's top at host y 200, plus the host's 60, minus 2.
    const CRect r = image->GetWindowRect();
    EXPECT_EQ(r.bottom, 60 + 200 - 2) << "2 pixels above the control";
    // Centred on the icon it would start left of the window: pulled inside.
    EXPECT_LT(50 + 10 - r.Width() / 2, 50);
    EXPECT_EQ(r.left, 50) << "the tip hangs past the window's left edge";
    const HWND imageWnd = image->m_hWnd;
    image->DestroyWindow();
    EXPECT_FALSE(IsWindow(imageWnd));
}

TEST(MgrTooltip, ATipServingManyControlsIsAskedOncePerMessageAndParentsReplaceChildren)
{
    // The clock is switched to manual for this test and back again at its end.
    win::UseManualClock(true);
    SApplication app;
    {
        SMgrTooltip manager; // no layouts here: no default text tip
        EXPECT_EQ(manager.GetDefaultTip(), nullptr);
        CountingTip image, other;
        SWindow parent, child, grandchild;
        parent.InsertChild(&child);
        child.InsertChild(&grandchild);
        // `other` is registered for the child first and `image` for the parent after, so one
        // PreTranslateMessage asks only `image`, once.
        manager.SetTip(child.GetSwnd(), &other);
        manager.SetToolTip(&parent, &image);
        MSG msg{};
        manager.PreTranslateMessage(&msg);
        EXPECT_EQ(image.asked, 1);
        EXPECT_EQ(other.asked, 0) << "the parent's registration replaced the child's";
        // The grandchild has no entry of its own and gets the parent's tip, so `image` sees one
        // update.
        manager.UpdateTip(TIPID{grandchild.GetSwnd(), 0}, CRect(), L"t", 100);
        EXPECT_EQ(image.updates, 1);
        // SetTip returns the tip that covered the grandchild before, here the parent's `image`.
        EXPECT_EQ(manager.SetTip(grandchild.GetSwnd(), &other), &image);
        manager.RemoveTips(grandchild.GetSwnd());
        manager.UpdateTip(TIPID{grandchild.GetSwnd(), 0}, CRect(), L"t", 100);
        EXPECT_EQ(image.updates, 1) << "no entry and no default tip: nobody";
        // The children are detached before the locals are destroyed in reverse order.
        child.RemoveChild(&grandchild);
        parent.RemoveChild(&child);
    }
    win::UseManualClock(false);
}
