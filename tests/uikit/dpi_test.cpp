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

TEST(DpiScale, SystemVersionsCompareByMajorMinorBuild)
{
    struct Case {
        VersionRecord version;
        std::uint32_t major, minor, build;
        bool atLeast;
    } cases[] = {
        {{10, 0, 14955, 0}, 10, 0, 14955, true}, {{10, 0, 14954, 9}, 10, 0, 14955, false},
        {{11, 0, 0, 0}, 10, 0, 14955, true},     {{6, 3, 0, 0}, 6, 1, 7600, true},
        {{6, 1, 7599, 0}, 6, 1, 7600, false},    {{5, 99, 99999, 0}, 6, 0, 0, false},
        {{6, 0, 0, 0}, 6, 0, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsVersionAtLeast(c.version, c.major, c.minor, c.build), c.atLeast)
            << c.version.major << "." << c.version.minor << "." << c.version.build;

    // The system's version is the running kernel's.
    std::uint32_t v[4] = {};
    ASSERT_TRUE(GetNtdllVersion(v[0], v[1], v[2], v[3]));
    VersionRecord kernel;
    ASSERT_TRUE(ReadKernelVersion(kernel));
    EXPECT_EQ((VersionRecord{v[0], v[1], v[2], v[3]}), kernel);
    EXPECT_GT(v[0], 0u);
}

TEST_F(DpiTest, TheScreenScaleIsTheDesktopsUnnormalisedPercentage)
{
    for (const int scale : {100, 130, 150, 310}) {
        backend->SetMonitorScale(scale);
        EXPECT_EQ(GetScreenDpiScale(nullptr), scale);
    }
}

TEST_F(DpiTest, ADpiChangeRescalesToItsStep)
{
    SDlgBaseWnd wnd(L"LAYOUT:scaled"); // 400 x 200, minimum 300 x 250 at 100 %
    ASSERT_NE(wnd.Create(nullptr, 0, 0, 400, 300), nullptr);
    const RECT target{20, 30, 0, 0};
    const std::pair<WORD, int> cases[] = {{144, 150}, {125, 125}, {120, 125}, {96, 100}, {86, 100}, {300, 300}};
    for (const auto& [dpi, scale] : cases) {
        wnd.OnDpiChanged(dpi, target);
        EXPECT_EQ(wnd.GetRoot()->GetScale(), scale) << dpi;
        EXPECT_EQ(wnd.GetWindowRect().TopLeft(), CPoint(20, 30)) << dpi;
    }
    wnd.DestroyWindow();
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
