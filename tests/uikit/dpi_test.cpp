// DPI scaling of host windows: the scale steps, the rescale when a window is
// initialised and when the desktop reports a new DPI.

#include "uikit/dlg_base_wnd.h"
#include "uikit_fixture.h"

using namespace SOUI;

namespace {

using DpiTest = UikitTest;

// The scale a control of the window is at.
int ScaleOf(SHostWnd& wnd, const wchar_t* name) { return wnd.FindChildByName(name)->GetScale(); }

} // namespace

TEST(DpiScale, RawPercentagesNormaliseToStepsOf25)
{
    const std::pair<int, int> cases[] = {{90, 100},  {100, 100}, {124, 100}, {125, 125}, {130, 125}, {149, 125},
                                         {150, 150}, {199, 175}, {299, 275}, {300, 300}, {310, 300}, {0, 100}};
    for (const auto& [raw, step] : cases)
        EXPECT_EQ(NormalizeScale(raw), step) << raw;
}

TEST_F(DpiTest, AWindowOnA150PercentMonitorGrowsAroundItsCentreAtInit)
{
    backend->SetMonitorScale(150);
    SDlgBaseWnd wnd(L"LAYOUT:scaled"); // 400 x 200, minimum 300 x 250 at 100 %
    ASSERT_NE(wnd.Create(nullptr, 100, 100, 400, 300), nullptr);
    SendMessageW(wnd.m_hWnd, WM_INITDIALOG, 0, 0);
    EXPECT_EQ(wnd.GetRoot()->GetScale(), 150);
    EXPECT_EQ(ScaleOf(wnd, L"inner"), 150) << "every descendant got the new scale";
    // Centre (300, 250); 600 x 450 around it.
    EXPECT_EQ(wnd.GetWindowRect(), CRect(0, 25, 600, 475));

    // The same scale again changes nothing.
    SendMessageW(wnd.m_hWnd, WM_INITDIALOG, 0, 0);
    EXPECT_EQ(wnd.GetWindowRect(), CRect(0, 25, 600, 475));

    // Back to 100 % through the desktop: the suggested corner, the size scaled
    // down but not below the minimum at 100 % (300 x 250).
    backend->InjectScaleChange(100);
    EXPECT_EQ(wnd.GetRoot()->GetScale(), 100);
    EXPECT_EQ(wnd.GetWindowRect(), CRect(0, 25, 400, 325));
    EXPECT_EQ(wnd.GetMinSize(), CSize(300, 250));

    // Steps between: 200 % doubles the minimum as well.
    backend->InjectScaleChange(200);
    EXPECT_EQ(wnd.GetRoot()->GetScale(), 200);
    EXPECT_EQ(wnd.GetMinSize(), CSize(600, 500));
    EXPECT_EQ(wnd.GetWindowRect().Size(), CSize(800, 600));
    wnd.DestroyWindow();
}

TEST_F(DpiTest, AScaledSizeBelowTheMinimumTakesTheMinimum)
{
    SDlgBaseWnd wnd(L"LAYOUT:scaled");
    ASSERT_NE(wnd.Create(nullptr, 0, 0, 400, 300), nullptr);
    const RECT target{10, 10, 0, 0};
    wnd.OnScaleChanged(125, target);
    // 400 x 300 at 125 % is 500 x 375; the minimum there is 375 x 313.
    EXPECT_EQ(wnd.GetWindowRect(), CRect(10, 10, 510, 385));
    backend->SetWindowPos(wnd.m_hWnd, CRect(10, 10, 200, 100), SWP_NOZORDER);
    wnd.OnScaleChanged(150, target);
    EXPECT_EQ(wnd.GetWindowRect(), CRect(10, 10, 460, 385)) << "the minimum at 150 % is 450 x 375";
    wnd.DestroyWindow();
}

TEST_F(DpiTest, SizesFollowTheScaleOnlyWhileLayoutsCountInDp)
{
    backend->SetMonitorScale(200);
    SetDefaultLayoutUnit(SLayoutSize::px);
    SDlgBaseWnd wnd(L"LAYOUT:scaled");
    ASSERT_NE(wnd.Create(nullptr, 0, 0, 400, 300), nullptr);
    SendMessageW(wnd.m_hWnd, WM_INITDIALOG, 0, 0);
    SetDefaultLayoutUnit(SLayoutSize::dp);
    EXPECT_EQ(wnd.GetRoot()->GetScale(), 100);
    wnd.DestroyWindow();
}
