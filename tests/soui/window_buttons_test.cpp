// Real clicks on a title bar's window buttons, whose handlers change the
// window's state and swap the maximise and restore buttons, as a main window's do.

#include "soui_fixture.h"

using namespace SOUI;

namespace {

class ButtonsHost : public SHostWnd {
public:
    ButtonsHost() : SHostWnd(L"LAYOUT:sysbtns") {}
    std::vector<std::wstring> commands;

    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (msg == WM_SIZE && (wParam == SIZE_MAXIMIZED || wParam == SIZE_RESTORED)) {
            FindChildByName(L"btn_restore")->SetVisible(wParam == SIZE_MAXIMIZED, true);
            FindChildByName(L"btn_max")->SetVisible(wParam != SIZE_MAXIMIZED, true);
        }
        return SHostWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    }

protected:
    bool OnEvent(EventArgs& evt) override
    {
        if (evt.id != EventCmd::EventID)
            return false;
        commands.push_back(evt.nameFrom);
        if (evt.nameFrom == L"btn_max")
            SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        else if (evt.nameFrom == L"btn_restore")
            SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        else if (evt.nameFrom == L"btn_min")
            SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return true;
    }
};

class WindowButtonsTest : public SouiTest {
protected:
    void SetUp() override
    {
        SouiTest::SetUp();
        CreateAndShow(host);
    }
    // A user's click at the named button's middle, where it is drawn now.
    void Click(const wchar_t* name)
    {
        host.UpdateWindow();
        SWindow* button = host.FindChildByName(name);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsVisible(true));
        ASSERT_TRUE(backend->InjectClick(host.m_hWnd, button->GetWindowRect().CenterPoint()));
        backend->Pump();
    }

    ButtonsHost host;
};

} // namespace

TEST_F(WindowButtonsTest, EachRealClickReachesTheButtonShownInItsPlace)
{
    Click(L"btn_max");
    ASSERT_TRUE(backend->IsZoomed(host.m_hWnd));
    EXPECT_EQ(host.GetRoot()->GetWindowRect().Width(), 1920);

    // Minimised while maximised: the desktop reports a minimised window
    // with no client area. Shown again, it is still maximised.
    host.ShowWindow(SW_MINIMIZE);
    SendMessageW(host.m_hWnd, WM_SIZE, SIZE_MINIMIZED, 0);
    host.ShowWindow(SW_RESTORE);
    backend->Pump();
    ASSERT_TRUE(backend->IsZoomed(host.m_hWnd));
    EXPECT_EQ(host.GetRoot()->GetWindowRect().Width(), 1920) << "the controls stay where they are drawn";

    Click(L"btn_restore");
    EXPECT_FALSE(backend->IsZoomed(host.m_hWnd));
    EXPECT_EQ(host.GetWindowRect().Width(), 400);
    Click(L"btn_min");
    EXPECT_TRUE(backend->IsIconic(host.m_hWnd));
    EXPECT_EQ(host.commands, (std::vector<std::wstring>{L"btn_max", L"btn_restore", L"btn_min"}));
}

// Clicks that follow each other before anything is drawn, each on the
// button the previous one put there, and presses with no move before them.
TEST_F(WindowButtonsTest, ClicksInARowEachFireTheirCommand)
{
    host.UpdateWindow();
    const CPoint at = host.FindChildByName(L"btn_max")->GetWindowRect().CenterPoint();
    const CPoint close = host.FindChildByName(L"btn_close")->GetWindowRect().CenterPoint();
    ASSERT_TRUE(backend->InjectClick(host.m_hWnd, at));
    backend->Pump();
    const CPoint restore = host.FindChildByName(L"btn_restore")->GetWindowRect().CenterPoint();
    ASSERT_TRUE(backend->InjectClick(host.m_hWnd, restore));
    // Pressed and released where the maximise button is back, without a move.
    ASSERT_TRUE(backend->InjectMouse(host.m_hWnd, WM_LBUTTONDOWN, at));
    ASSERT_TRUE(backend->InjectMouse(host.m_hWnd, WM_LBUTTONUP, at));
    backend->Pump();
    EXPECT_TRUE(backend->IsZoomed(host.m_hWnd));
    EXPECT_EQ(host.commands, (std::vector<std::wstring>{L"btn_max", L"btn_restore", L"btn_max"}));
    EXPECT_NE(close, host.FindChildByName(L"btn_close")->GetWindowRect().CenterPoint()) << "laid out again";
    EXPECT_FALSE(host.FindChildByName(L"btn_restore")->GetState() & WndState_PushDown);
}
