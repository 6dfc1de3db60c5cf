// The pointer leaving a real window under Xvfb: the hovered control goes back
// to normal, as it does when the pointer moves to another control.

#include "xvfb_desktop.h"

using namespace SOUI;
using namespace xvfbtest;

namespace {

using LeaveXvfbTest = XvfbTest;

} // namespace

TEST_F(LeaveXvfbTest, AHoveredButtonTurnsNormalWhenThePointerLeavesTheWindow)
{
    ButtonHost host;
    ASSERT_NE(host.Create(nullptr, 40, 30, 300, 200), nullptr);
    ASSERT_TRUE(ShowAndWait(host, *backend));
    GtkWidget* window = backend->GetGtkWindow(host.m_hWnd);
    SWindow* button = host.FindChildByName(L"btn_open");
    ASSERT_NE(button, nullptr);
    const CPoint inside = button->GetWindowRect().CenterPoint();

    for (int round = 0; round < 2; ++round) {
        XPointerTo(window, inside);
        EXPECT_TRUE(PumpUntil([&] { return (button->GetState() & WndState_Hover) != 0; })) << "round " << round;
        XPointerTo(window, CPoint(500, 400)); // well outside the window, on the root
        EXPECT_TRUE(PumpUntil([&] { return (button->GetState() & WndState_Hover) == 0; }))
            << "the button stayed hot after the pointer left, round " << round;
    }
    host.DestroyWindow();
}
