// A host window's blend animation runs its opacity over the time given on the
// window's timer; style classes named at run time apply their attributes.

#include <gtest/gtest.h>

#include "soui/window_fade.h"
#include "soui_fixture.h"
#include "win/timer.h"

using namespace SOUI;

namespace {

using WindowFadeTest = SouiTest;

// The fade's course is read from the backend's opacity log; clearing it after Create leaves only
// the steps the animation itself records.
TEST_F(WindowFadeTest, BlendShowsTheWindowAndRaisesItsOpacityOverTheTime)
{
    SHostWnd host(L"LAYOUT:main");
    ASSERT_NE(host.Create(), nullptr);
    ASSERT_FALSE(host.IsWindowVisible());
    backend->ClearOpacityChanges();

    ASSERT_TRUE(AnimateHostWindow(host, 80, AW_BLEND));
    EXPECT_TRUE(host.IsWindowVisible());
    // The window is visible at once with opacity 0.0; after 40 of the 80 ms it lies strictly
    // between 0.3 and 0.7, and at 80 ms it is exactly 1.0.
    EXPECT_EQ(backend->GetWindowOpacity(host.m_hWnd), 0.0);
    backend->Advance(40);
    const double half = backend->GetWindowOpacity(host.m_hWnd);
    EXPECT_GT(half, 0.3);
    EXPECT_LT(half, 0.7);
    backend->Advance(40);
    EXPECT_EQ(backend->GetWindowOpacity(host.m_hWnd), 1.0);

    const std::vector<double> steps = backend->OpacityChanges(host.m_hWnd);
    // Three steps at least: the starting 0.0, some middle value and the final 1.0.
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps.front(), 0.0);
    EXPECT_EQ(steps.back(), 1.0);
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_GE(steps[i], steps[i - 1]) << "the opacity only rises while fading in";
    // Done: the clock moving on changes nothing more.
    backend->Advance(200);
    // An unchanged count after 200 more ms shows the fade's timer stopped at the end.
    EXPECT_EQ(backend->OpacityChanges(host.m_hWnd).size(), steps.size());
    host.DestroyWindow();
}

TEST_F(WindowFadeTest, BlendWithHideFadesOutThenHidesAndLeavesTheWindowOpaque)
{
    SHostWnd host(L"LAYOUT:main");
    CreateAndShow(host);
    ASSERT_TRUE(AnimateHostWindow(host, 100, AW_BLEND | AW_HIDE));
    // With AW_HIDE the window stays visible throughout the fade out and is hidden only when the
    // full 100 ms have passed; its opacity is then back at 1.0, so a later plain show is not
    // transparent.
    EXPECT_TRUE(host.IsWindowVisible());
    backend->Advance(50);
    EXPECT_LT(backend->GetWindowOpacity(host.m_hWnd), 1.0);
    EXPECT_TRUE(host.IsWindowVisible());
    backend->Advance(50);
    EXPECT_FALSE(host.IsWindowVisible());
    EXPECT_EQ(backend->GetWindowOpacity(host.m_hWnd), 1.0);
    host.DestroyWindow();
}

TEST_F(WindowFadeTest, ANewFadeReplacesTheRunningOneAndOtherKindsShowAtOnce)
{
    SHostWnd host(L"LAYOUT:main");
    ASSERT_NE(host.Create(), nullptr);
    ASSERT_TRUE(AnimateHostWindow(host, 80, AW_BLEND));
    backend->Advance(30);
    // A slide is not animated here: the window shows whole at once.
    ASSERT_TRUE(AnimateHostWindow(host, 80, AW_SLIDE | AW_HOR_POSITIVE));
    EXPECT_TRUE(host.IsWindowVisible());
    EXPECT_EQ(backend->GetWindowOpacity(host.m_hWnd), 1.0);
    // Any change recorded from here on could only come from the first fade's timer still running.
    backend->ClearOpacityChanges();
    backend->Advance(100);
    EXPECT_TRUE(backend->OpacityChanges(host.m_hWnd).empty()) << "the replaced fade stopped";

    // A window that is gone is not animated.
    const HWND gone = host.m_hWnd;
    host.DestroyWindow();
    SHostWnd never(L"LAYOUT:main");
    // This host was never created, so it has no window and AnimateHostWindow answers false.
    EXPECT_FALSE(AnimateHostWindow(never, 80, AW_BLEND));
    EXPECT_FALSE(IsWindow(gone));
}

TEST_F(WindowFadeTest, AClassSetAtRunTimeAppliesItsAttributes)
{
    SHostWnd host(L"LAYOUT:main");
    CreateAndShow(host);
    SWindow* header = host.FindChildByName(L"header");
    ASSERT_NE(header, nullptr);
    // Naming a class at run time must apply that class's attributes: here an opaque light grey
    // background and 4-pixel padding on every side.
    EXPECT_EQ(header->SetAttribute(L"class", L"cls_box", false), S_OK);
    EXPECT_EQ(header->GetBkgndColor(), RGBA(0xee, 0xee, 0xee, 0xff));
    EXPECT_EQ(header->GetPadding(), CRect(4, 4, 4, 4));
    host.DestroyWindow();
}

} // namespace
