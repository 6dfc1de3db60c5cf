// The extended edit: editing begins with the focus and ends by a press
// outside it or its accelerator key; the cue text is paler while disabled.

#include <functional>

#include "combos_fixture.h"

using namespace SOUI;

namespace {

class EditExTest : public CombosTest {
protected:
    void SetUp() override
    {
        CombosTest::SetUp();
        quality = Find<SCtrlEditEx>(L"edit_quality");
        cue = Find<SCtrlEditEx>(L"edit_cue");
        ASSERT_TRUE(quality != nullptr && cue != nullptr);
        host.watch = {EVT_EDIT_END};
    }
    // The darkest grey in the cue edit's text area.
    int DarkestIn(SWindow* w)
    {
        host.UpdateWindow();
        SBitmap* frame = backend->GetFrame(host.m_hWnd);
        const CRect r = w->GetClientRect();
        int darkest = 255;
        for (int y = r.top + 2; y < r.bottom - 2; ++y)
            for (int x = r.left + 2; x < r.right - 2; ++x)
                darkest = std::min<int>(darkest, GetGValue(frame->GetPixel(x, y)));
        return darkest;
    }
    SCtrlEditEx* quality = nullptr;
    SCtrlEditEx* cue = nullptr;
};

TEST_F(EditExTest, EditingEndsByAPressOutside)
{
    struct Case {
        const char* what;
        std::function<CPoint()> where;
        bool ends;
    };
    const Case cases[] = {
        {"inside the edit", [&] { return quality->GetWindowRect().CenterPoint(); }, false},
        {"on another control", [&] { return Find<SWindow>(L"btn")->GetWindowRect().CenterPoint(); }, true},
        {"on an empty part of the window", [] { return CPoint(400, 300); }, true},
    };
    for (const Case& c : cases) {
        Click(host.m_hWnd, quality->GetWindowRect().CenterPoint());
        ASSERT_TRUE(quality->IsEditing()) << c.what;
        EXPECT_NE(quality->GetState() & WndState_PushDown, 0u) << "pushed while editing";
        host.seen.clear();
        Click(host.m_hWnd, c.where());
        EXPECT_EQ(quality->IsEditing(), !c.ends) << c.what;
        const std::vector<SeenEvent> ended{{EVT_EDIT_END, L"edit_quality", 0, 0}};
        EXPECT_EQ(host.seen, c.ends ? ended : std::vector<SeenEvent>{}) << c.what;
        quality->KillFocus();
        EXPECT_EQ(quality->GetState() & WndState_PushDown, 0u);
    }
}

TEST_F(EditExTest, FocusBeginsEditingAndTheFilterGoesWithIt)
{
    quality->SetFocus();
    EXPECT_EQ(host.seen, (std::vector<SeenEvent>{{EVT_EDIT_END, L"edit_quality", 1, 0}}));
    cue->SetFocus();
    EXPECT_FALSE(quality->IsEditing());
    EXPECT_TRUE(cue->IsEditing());
    cue->KillFocus();
    // Nothing is left filtering the loop: a later press changes no state.
    host.seen.clear();
    Click(host.m_hWnd, CPoint(400, 300));
    EXPECT_TRUE(host.seen.empty());
}

TEST_F(EditExTest, TheAcceleratorEndsEditingOnlyWhileEditing)
{
    Click(host.m_hWnd, quality->GetWindowRect().CenterPoint());
    ASSERT_TRUE(quality->IsEditing());
    ASSERT_TRUE(backend->InjectKey(VK_RETURN));
    PumpLoop();
    EXPECT_FALSE(quality->IsEditing()) << "Enter ends editing";

    // Unfocused, Enter does not reach it: a focused neighbour gets no end event from it.
    cue->SetFocus();
    host.seen.clear();
    ASSERT_TRUE(backend->InjectKey(VK_RETURN));
    PumpLoop();
    EXPECT_TRUE(cue->IsEditing());
    EXPECT_TRUE(host.seen.empty());
    cue->KillFocus();

    // A second "accel" replaces the first.
    ASSERT_EQ(quality->SetAttribute(L"accel", L"esc", false), S_FALSE);
    DWORD esc = 0;
    ASSERT_TRUE(ParseAccelerator(L"esc", esc));
    EXPECT_EQ(quality->GetAccel(), esc);
    Click(host.m_hWnd, quality->GetWindowRect().CenterPoint());
    ASSERT_TRUE(backend->InjectKey(VK_RETURN));
    PumpLoop();
    EXPECT_TRUE(quality->IsEditing()) << "Enter is no longer its key";
    ASSERT_TRUE(backend->InjectKey(VK_ESCAPE));
    PumpLoop();
    EXPECT_FALSE(quality->IsEditing());
}

TEST_F(EditExTest, CueColourIsPalerWhileDisabled)
{
    EXPECT_EQ(cue->SetAttribute(L"cueColor", L"", false), E_FAIL);
    EXPECT_EQ(cue->GetCueColor(), RGBA(0xC9, 0xC9, 0xC9, 255)) << "an empty colour is refused";
    const int enabled = DarkestIn(cue);
    EXPECT_EQ(enabled, 0xC9) << "the cue text in its own colour";
    cue->EnableWindow(false);
    // Alpha 255 x 0.7 = 178 over white: 255 - (255 - 201) x 178 / 255 = 217.
    EXPECT_NEAR(DarkestIn(cue), 217, 1);
    EXPECT_EQ(cue->GetCueColor(), RGBA(0xC9, 0xC9, 0xC9, 255)) << "for the paint only";
    cue->EnableWindow(true);
    EXPECT_EQ(DarkestIn(cue), 0xC9);
}

TEST_F(EditExTest, TextColourFollowsTheEnabledState)
{
    EXPECT_EQ(quality->GetTextColor(WndState_Normal), RGBA(0x80, 0x81, 0x84, 255));
    EXPECT_EQ(quality->GetTextColor(WndState_Disable), RGBA(0x33, 0x33, 0x33, 255));
}

} // namespace

namespace {

constexpr UINT kProbeMessage = WM_USER + 77;

// Runs a check when the probe message passes the loop it filters.
struct LoopProbe : IMsgFilter {
    std::function<void()> onProbe;
    bool PreTranslateMessage(MSG* msg) override
    {
        if (msg->message != kProbeMessage)
            return false;
        onProbe();
        return true;
    }
};

// In a modal dialog the click filter goes into the dialog's own loop and
// must leave that loop, not the main one: a filter left behind would point at
// an edit that goes with the dialog.
TEST_F(EditExTest, InAModalDialogTheFilterLeavesTheDialogsLoop)
{
    SHostDialog dlg(L"LAYOUT:edit_dialog");
    SMessageLoop* mainLoop = app->GetMsgLoop();
    SMessageLoop* dialogLoop = nullptr;
    SCtrlEditEx* edit = nullptr;
    bool inDialogLoop = false, inMainLoop = true, endedByClick = false, leftDialogLoop = false;
    LoopProbe probe;
    backend->SetModalHook([&](HWND h) {
        if (h != dlg.m_hWnd)
            return;
        dialogLoop = dlg.GetMsgLoop();
        dialogLoop->AddMessageFilter(&probe);
        edit = static_cast<SCtrlEditEx*>(dlg.FindChildByName(L"edit_in_dialog"));
        edit->SetFocus();
        inDialogLoop = dialogLoop->HasMessageFilter(edit);
        inMainLoop = mainLoop->HasMessageFilter(edit);
        // The dialog's loop runs the filter: a press on its button ends editing.
        backend->InjectClick(h, dlg.FindChildByName(L"btn_in_dialog")->GetWindowRect().CenterPoint());
        PostMessageW(h, kProbeMessage, 0, 0);
    });
    probe.onProbe = [&] {
        endedByClick = !edit->IsEditing();
        leftDialogLoop = !dialogLoop->HasMessageFilter(edit);
        dialogLoop->RemoveMessageFilter(&probe);
        // The dialog ends while its edit is editing again.
        edit->SetFocus();
        dlg.EndDialog(IDOK);
    };
    EXPECT_EQ(dlg.DoModal(host.m_hWnd), IDOK);
    backend->SetModalHook(nullptr);
    EXPECT_TRUE(inDialogLoop);
    EXPECT_FALSE(inMainLoop);
    EXPECT_TRUE(endedByClick) << "the press on the dialog's button";
    EXPECT_TRUE(leftDialogLoop);
    EXPECT_FALSE(mainLoop->HasMessageFilter(edit)) << "nothing was added to the main loop meanwhile";
    // The main loop goes on without a trace of the dialog's edit.
    Click(host.m_hWnd, CPoint(400, 300));
}

} // namespace
