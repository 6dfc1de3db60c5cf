// A window made to stay above the others, or no longer, after it was
// created: SetWindowPos with HWND_TOPMOST and HWND_NOTOPMOST reaches the
// desktop's side of the window.

#include "soui_fixture.h"

#include "win/window_state.h"

namespace {

bool IsTopmost(HWND hwnd) { return (SOUI::Backend().GetFlags(hwnd) & SOUI::NWF_TOPMOST) != 0; }

TEST_F(SouiTest, SetWindowPosMakesAWindowStayAboveAndLetsItGo)
{
    SOUI::SHostWnd wnd;
    ASSERT_NE(wnd.Create(nullptr, 0, 0, 100, 100), nullptr);
    EXPECT_FALSE(IsTopmost(wnd.m_hWnd));
    ::SetWindowPos(wnd.m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(IsTopmost(wnd.m_hWnd));
    ::SetWindowPos(wnd.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(IsTopmost(wnd.m_hWnd)) << "raising keeps it";
    ::SetWindowPos(wnd.m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_FALSE(IsTopmost(wnd.m_hWnd));
    ::SetWindowPos(wnd.m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_FALSE(IsTopmost(wnd.m_hWnd)) << "no change of the z-order was asked";
    wnd.DestroyWindow();
}

TEST_F(SouiTest, AWindowMadeTopmostCanLetItGo)
{
    SOUI::SHostWnd wnd;
    ASSERT_NE(wnd.CreateEx(nullptr, SOUI::NWF_POPUP | SOUI::NWF_TOPMOST, 0, 0, 50, 50), nullptr);
    EXPECT_TRUE(IsTopmost(wnd.m_hWnd));
    ::SetWindowPos(wnd.m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_FALSE(IsTopmost(wnd.m_hWnd));
    wnd.DestroyWindow();
}

} // namespace
