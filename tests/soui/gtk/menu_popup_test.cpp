// The kit's menu on a private Xvfb server: shown at its screen position and
// chosen by a real click through the X server.

#include "xvfb_desktop.h"

#include "../menu_fixture.h"

using namespace SOUI;
using namespace xvfbtest;

namespace {

// Ends the menu when the script has not within a few seconds, so the test cannot hang.
class GuardedOwner : public MenuOwner {
public:
    static constexpr UINT_PTR kGuardTimer = 77;
    SMenuEx* menu = nullptr;

    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (msg == WM_TIMER && wParam == kGuardTimer) {
            ::KillTimer(hwnd, kGuardTimer);
            if (menu != nullptr)
                menu->EndMenu();
            return true;
        }
        return MenuOwner::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    }
};

using MenuPopupXvfbTest = XvfbTest;

} // namespace

TEST_F(MenuPopupXvfbTest, MenuAppearsAtItsScreenPositionAndTakesARealClick)
{
    GuardedOwner owner;
    ASSERT_NE(owner.Create(nullptr, 40, 30, 400, 300), nullptr);
    ASSERT_TRUE(ShowAndWait(owner, *backend));
    SMenuEx menu;
    ASSERT_TRUE(menu.LoadMenu(L"SMENUEX:menu_test"));
    owner.menu = &menu;
    ::SetTimer(owner.m_hWnd, GuardedOwner::kGuardTimer, 8000, nullptr);

    CPoint origin(-1, -1);
    // Runs inside the menu's loop: the newest host window is the menu.
    owner.Then([&] {
        SHostWnd* shown = SApplication::getSingleton().GetHosts().back();
        GtkWidget* window = backend->GetGtkWindow(shown->m_hWnd);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(window) && XOrigin(window) == CPoint(300, 200); }))
            << "the menu is at " << XOrigin(window).x << "," << XOrigin(window).y;
        origin = XOrigin(window);
        XClick(window, ItemCenter(shown->m_hWnd, 6)); // "Last", id 4
    });
    EXPECT_EQ(menu.TrackPopupMenu(0, 300, 200, owner.m_hWnd), 1u);
    EXPECT_EQ(origin, CPoint(300, 200));
    EXPECT_EQ(owner.commands, std::vector<WPARAM>{4}) << "the click chose the item";
    ::KillTimer(owner.m_hWnd, GuardedOwner::kGuardTimer);
    owner.DestroyWindow();
}
