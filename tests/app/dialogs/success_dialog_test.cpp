// The success dialog: OK offers the output folder (1), the close button and
// Esc end it with 8.

#include <functional>
#include <map>

#include "dialogs/dlg_success.h"
#include "dialogs/run_dialogs.h"
#include "dialogs_fixture.h"

using namespace SOUI;

namespace {

using SuccessTest = DialogsTest;

// OK and the close button are clicked at their place and Esc is injected as a key, so each path
// runs through the real input handling.
TEST_F(SuccessTest, OkEndsWithOneAndTheCloseButtonOrEscWithEight)
{
    struct Case {
        const char* what;
        std::function<void(SuccessTest&, SDlgSuccess&)> act;
        INT_PTR code;
    };
    const Case cases[] = {
        {"OK", [](SuccessTest& t, SDlgSuccess& d) { t.Click(d, R::name::btn_ok); }, 1},
        {"close button", [](SuccessTest& t, SDlgSuccess& d) { t.Click(d, R::name::btn_close); }, 8},
        {"Esc", [](SuccessTest& t, SDlgSuccess&) { t.backend->InjectKey(VK_ESCAPE); }, 8},
    };
    for (const Case& c : cases) {
        SDlgSuccess dlg;
        // The measurements are taken before acting, because the action ends the dialog.
        int okWidth = 0;
        int okNeeds = 0;
        EXPECT_EQ(Run(dlg,
                      [&](HWND) {
                          SWindow* ok = dlg.FindChildByName(R::name::btn_ok);
                          okWidth = ok->GetWindowRect().Width();
                          const CRect pad = ok->GetPadding();
                          // The content width plus the left and right padding is the least width
                          // that shows the button's whole text.
                          okNeeds = ok->GetContentSize(-1).cx + pad.left + pad.right;
                          c.act(*this, dlg);
                      }),
                  c.code)
            << c.what;
        // Widened for its English text, which 176 still cut ("o to the output folde").
        EXPECT_GE(okWidth, 176);
        EXPECT_GE(okWidth, okNeeds) << "the button's text is cut";
    }
    // The hook presses Esc as soon as a modal window starts. RunSuccessDialog, owned by the
    // fixture's window, must then give the same 8 as the Esc case above.
    backend->SetModalHook([&](HWND) { backend->InjectKey(VK_ESCAPE); });
    EXPECT_EQ(RunSuccessDialog(owner->m_hWnd), 8);
}

// The button sits in the panel's lower part with room below it, not pressed
// against the edge under an empty band.
TEST_F(SuccessTest, TheButtonHasRoomAboveAndBelow)
{
    // The gap above is button.top minus message.bottom, and the gap below is panel.bottom minus
    // button.bottom. At 200 % the gap below must be at least 40. If it is 40, the gap above must
    // lie between 20 and 80.
    for (int scale : {100, 200}) {
        backend->SetMonitorScale(scale);
        SDlgSuccess dlg;
        CRect message, button, panel;
        Run(dlg, [&](HWND) {
            SWindow* ok = dlg.FindChildByName(R::name::btn_ok);
            button = ok->GetWindowRect();
            panel = ok->GetParent()->GetWindowRect();
            // The message is found among the button's siblings by its exact text. If no sibling
            // matches, message stays empty and the assertion below stops the case.
            for (SWindow* child : ok->GetParent()->GetChildren())
                if (child->GetWindowText() == L"导出成功")
                    message = child->GetWindowRect();
        });
        SCOPED_TRACE(scale);
        ASSERT_FALSE(message.IsRectEmpty());
        const int above = button.top - message.bottom;
        const int below = panel.bottom - button.bottom;
        EXPECT_GE(below, 20 * scale / 100);
        EXPECT_LE(above, 2 * below) << "an empty band above the button";
        EXPECT_GE(above, below / 2);
    }
    backend->SetMonitorScale(100);
}

TEST_F(SuccessTest, RendersToPng)
{
    std::map<int, int> frameWidth, okWidth;
    for (int scale : {100, 200}) {
        backend->SetMonitorScale(scale);
        SDlgSuccess dlg;
        Run(dlg, [&](HWND) {
            WritePng(dlg, "success_" + std::to_string(scale));
            // Its title is empty: the message under it is what must show.
            const std::vector<SWindow*>& card = dlg.GetRoot()->GetChildren().front()->GetChildren();
            ASSERT_GE(card.size(), 2u);
            frameWidth[scale] = ExpectDrawn(dlg, {R::name::btn_ok, R::name::btn_close}, card[1]);
            okWidth[scale] = ExpectButtonsPlaced(dlg, {R::name::btn_ok});
        });
    }
    backend->SetMonitorScale(100);
    // Both the frame width and the OK width must scale exactly with the monitor.
    EXPECT_EQ(frameWidth[200], 2 * frameWidth[100]);
    EXPECT_EQ(okWidth[200], 2 * okWidth[100]);
}

} // namespace
