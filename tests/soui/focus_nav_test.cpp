#include "soui_fixture.h"

#include <string>
#include <vector>

#include "soui/controls/edit.h"
#include "soui/focus_nav.h"
#include "soui/kit_messages.h"

using namespace SOUI;

namespace {

// A focusable control that uses Tab itself (as a multi-line editor would).
class STabEater : public SWindow {
public:
    STabEater() { m_focusable = true; }
    int tabs = 0;

protected:
    bool ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (msg == WM_KEYDOWN && wParam == VK_TAB) {
            ++tabs;
            return true;
        }
        return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
    }
};

class FocusNavTest : public SouiTest {
protected:
    void SetUp() override
    {
        SouiTest::SetUp();
        CreateAndShow(host);
    }
    void Hold(UINT vk, bool down)
    {
        PostMessageW(host.m_hWnd, down ? WM_KEYDOWN : WM_KEYUP, vk, 1);
        backend->Pump();
    }
    // Presses Tab (with Shift when `back`) and answers the focused control's name.
    std::wstring Tab(bool back = false)
    {
        if (back)
            Hold(VK_SHIFT, true);
        EXPECT_TRUE(backend->InjectKey(VK_TAB));
        backend->Pump();
        if (back)
            Hold(VK_SHIFT, false);
        return Focused();
    }
    std::wstring Focused()
    {
        SWindow* w = FindSwnd(host.GetSwndFocus());
        return w != nullptr ? w->GetName() : L"(none)";
    }
    SWindow* Ctrl(const wchar_t* name) { return host.FindChildByName(name); }

    SHostWnd host{L"LAYOUT:focus"};
};

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

} // namespace

TEST_F(FocusNavTest, TabAndShiftTabVisitShownEnabledFocusableControlsInTreeOrderAndWrap)
{
    // (Shift held, focus after the key). The label and the group cannot take
    // the focus; "off" is disabled, "buried" sits in a hidden box, "gone" is hidden.
    const std::vector<std::pair<bool, std::wstring>> steps = {
        {false, L"first"}, {false, L"inner"}, {false, L"last"}, {false, L"first"}, // wraps forward
        {true, L"last"},   {true, L"inner"},  {true, L"first"}, {true, L"last"},   // wraps backward
    };
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(Narrow(Tab(steps[i].first)), Narrow(steps[i].second)) << "step " << i;
}

TEST_F(FocusNavTest, ControlsShownOrEnabledLaterJoinTheOrderAndHiddenOnesLeaveIt)
{
    Ctrl(L"off")->EnableWindow(true);
    Ctrl(L"box")->SetVisible(true);
    Ctrl(L"last")->SetVisible(false);
    const wchar_t* expected[] = {L"first", L"inner", L"off", L"buried", L"first"};
    for (const wchar_t* name : expected)
        EXPECT_EQ(Narrow(Tab()), Narrow(name));
    Ctrl(L"group")->EnableWindow(false);
    EXPECT_EQ(Narrow(Tab()), "first") << "a disabled parent takes its children out";
}

TEST_F(FocusNavTest, TabStartsFromAFocusedControlThatIsNoTabStop)
{
    // A control focused by code keeps its place in the order.
    Ctrl(L"group")->SetFocus();
    EXPECT_EQ(Narrow(Tab()), "inner");
    Ctrl(L"group")->SetFocus();
    EXPECT_EQ(Narrow(Tab(true)), "first");
    Ctrl(L"gone")->SetFocus();
    EXPECT_EQ(Narrow(Tab()), "last") << "the hidden focused control took no key";
}

TEST_F(FocusNavTest, AControlThatUsesTabKeepsItAndCtrlTabMovesNothing)
{
    auto* eater = new STabEater;
    eater->SetName(L"eater");
    Ctrl(L"group")->InsertChild(eater);
    eater->SetFocus();
    EXPECT_EQ(Narrow(Tab()), "eater");
    EXPECT_EQ(Narrow(Tab(true)), "eater");
    EXPECT_EQ(eater->tabs, 2);

    Ctrl(L"first")->SetFocus();
    Hold(VK_CONTROL, true);
    EXPECT_EQ(Narrow(Tab()), "first") << "Ctrl+Tab is no focus move";
    Hold(VK_CONTROL, false);
    EXPECT_EQ(Narrow(Tab()), "inner");
}

TEST_F(FocusNavTest, TheTabCharacterIsNotTypedIntoTheEditItReaches)
{
    EXPECT_EQ(Narrow(Tab()), "first");
    auto* edit = static_cast<SEdit*>(Ctrl(L"first"));
    EXPECT_TRUE(edit->IsCaretShown()) << "the edit reached by Tab shows its caret";
    ASSERT_TRUE(backend->InjectChar(L'a'));
    backend->Pump();
    EXPECT_EQ(Narrow(edit->GetText()), "a");
    host.UpdateWindow();
    EXPECT_TRUE(backend->WritePng(host.m_hWnd, std::string(SOUI_TEST_OUTPUT_DIR) + "/focus_nav_test.png"));
}

TEST_F(FocusNavTest, WithNothingToFocusTabLeavesTheFocusAlone)
{
    Ctrl(L"first")->EnableWindow(false);
    Ctrl(L"group")->SetVisible(false);
    Ctrl(L"last")->EnableWindow(false);
    EXPECT_EQ(Narrow(Tab()), "(none)");
    EXPECT_EQ(FindNextTabStop(host.GetRoot(), nullptr, false), nullptr);
    EXPECT_EQ(FindNextTabStop(nullptr, nullptr, true), nullptr);
    Ctrl(L"last")->EnableWindow(true);
    EXPECT_EQ(FindNextTabStop(host.GetRoot(), Ctrl(L"last"), false), Ctrl(L"last")) << "the only stop";
}

// The control that Tab reached shows the accent ring along its edges (at
// 100 % and 200 %); a click hides it again, as on the desktop, and the
// control focused by the click shows none.
TEST_F(FocusNavTest, TheControlReachedByTabShowsItsFocusRingUntilAClick)
{
    constexpr COLORREF kRing = RGBA(0x2F, 0x6F, 0xED, 255);
    SWindow* inner = Ctrl(L"inner");
    // On the right edge, halfway down: inside a 2 px ring, clear of its corners.
    const auto ringAt = [&](SWindow* w) {
        host.UpdateWindow();
        const CRect r = w->GetWindowRect();
        return backend->GetFrame(host.m_hWnd)->GetPixel(r.right - 1, r.CenterPoint().y) == kRing;
    };
    for (int scale : {100, 200}) {
        SendMessageW(host.m_hWnd, UM_SETSCALE, scale, 0);
        backend->Pump();
        Ctrl(L"first")->SetFocus();
        EXPECT_FALSE(ringAt(Ctrl(L"first"))) << "focused by code, before any key: " << scale;
        ASSERT_EQ(Narrow(Tab()), "inner");
        EXPECT_TRUE(ringAt(inner)) << "after Tab at " << scale << " %";
        EXPECT_TRUE(backend->WritePng(host.m_hWnd, std::string(SOUI_TEST_OUTPUT_DIR) + "/focus_ring_" +
                                                       std::to_string(scale) + ".png"));
        EXPECT_EQ(Narrow(Tab()), "last");
        EXPECT_FALSE(ringAt(inner)) << "the ring follows the focus";

        ASSERT_TRUE(backend->InjectClick(host.m_hWnd, inner->GetWindowRect().CenterPoint()));
        backend->Pump();
        EXPECT_EQ(Narrow(Focused()), "inner");
        EXPECT_FALSE(ringAt(inner)) << "after a click at " << scale << " %";
        EXPECT_FALSE(ringAt(Ctrl(L"last")));
    }
}
