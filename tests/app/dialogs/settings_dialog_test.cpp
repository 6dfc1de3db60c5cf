// The preferences: the worker-count choices follow the hardware threads, the
// parameters change only on OK, and the chosen count reads as a value.

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dialogs/dlg_cmn_set.h"
#include "dialogs_fixture.h"
#include "params/img_param.h"
#include "soui/controls/basic_controls.h"
#include "uikit/combo_box_ex.h"

using namespace SOUI;

namespace {

// Counts the combo's selection events that reach the dialog.
class CountingDlg : public SDlgCmnSet {
public:
    using SDlgCmnSet::SDlgCmnSet;
    // Stays 0 in the first test even though the dialog fills its list and selects an entry, so
    // selecting while filling must not send EventCBSelChange to the dialog.
    int selectionEvents = 0;

protected:
    // Counts only events whose id is EventCBSelChange's. Every event is still handed to
    // SDlgCmnSet::OnEvent and its result returned, so the dialog behaves as it would without the
    // count.
    bool OnEvent(EventArgs& evt) override
    {
        if (evt.id == EventCBSelChange::EventID)
            ++selectionEvents;
        return SDlgCmnSet::OnEvent(evt);
    }
};

// Adds typed lookups of the thread-count combo and the create-folder check box by resource name,
// for use inside Run callbacks while the dialog is live.
class SettingsTest : public DialogsTest {
protected:
    static SComboBoxEx* Combo(SDlgCmnSet& d) { return d.FindChildByName2<SComboBoxEx>(R::name::cbx_s_thread); }
    static SCheckBox* Check(SDlgCmnSet& d) { return d.FindChildByName2<SCheckBox>(R::name::check_create_dir); }
};

// In every case the number of choices is the hardware thread count halved and rounded down: 8
// gives 4, 3 gives 1, 1 gives 0. The stored count is selected at index stored-1 if it is offered.
// Otherwise nothing is selected.
TEST_F(SettingsTest, TheChoicesFollowTheHardwareThreads)
{
    struct Case {
        int hardware;
        int stored;
        std::vector<std::wstring> items;
        int selected;
    };
    // For example {8, 4, …, 3}: 4 is the fourth item, so index 3. {8, 6, …, -1}: 6 is past the
    // four items, so nothing is selected. {8, 0, …, -1}: 0 is never offered.
    const Case cases[] = {
        {8, 4, {L"1", L"2", L"3", L"4"}, 3},  {8, 1, {L"1", L"2", L"3", L"4"}, 0},  {3, 1, {L"1"}, 0},
        {8, 6, {L"1", L"2", L"3", L"4"}, -1}, {8, 0, {L"1", L"2", L"3", L"4"}, -1}, {1, 0, {}, -1},
    };
    for (const Case& c : cases) {
        CImgParam param;
        param.m_threadCount = c.stored;
        CountingDlg dlg(param, c.hardware);
        std::vector<std::wstring> items;
        // -2 tells "the callback never ran" apart from GetCurSel's -1, which means no selection.
        int selected = -2;
        Run(dlg, [&](HWND) {
            SComboBoxEx* combo = Combo(dlg);
            for (int i = 0; i < combo->GetCount(); ++i)
                items.push_back(combo->GetLBText(i));
            selected = combo->GetCurSel();
        });
        const std::string what = "H=" + std::to_string(c.hardware) + " stored " + std::to_string(c.stored);
        EXPECT_EQ(items, c.items) << what;
        EXPECT_EQ(selected, c.selected) << what;
        // Only opening and reading the dialog leaves the stored count alone, even when the dialog
        // does not offer that value.
        EXPECT_EQ(param.m_threadCount, c.stored) << what;
        EXPECT_EQ(dlg.selectionEvents, 0) << "filling the list is no choice, " << what;
    }
}

// Each way out is paired with the code Run returns and with whether the edits reach param. OK and
// Enter end with 1, Cancel and N with 2, the close button and Esc with 8, and CloseDlg with 100.
// Only the first two write.
TEST_F(SettingsTest, OkWritesTheChoicesAndEveryOtherEndChangesNothing)
{
    struct Case {
        const char* what;
        std::function<void(SettingsTest&, SDlgCmnSet&)> end;
        INT_PTR code;
        bool written;
    };
    const Case cases[] = {
        {"OK", [](SettingsTest& t, SDlgCmnSet& d) { t.Click(d, R::name::btn_ok); }, 1, true},
        {"Enter", [](SettingsTest& t, SDlgCmnSet&) { t.backend->InjectKey(VK_RETURN); }, 1, true},
        {"Cancel", [](SettingsTest& t, SDlgCmnSet& d) { t.Click(d, R::name::btn_no); }, 2, false},
        {"N", [](SettingsTest& t, SDlgCmnSet&) { t.backend->InjectKey('N'); }, 2, false},
        {"close button", [](SettingsTest& t, SDlgCmnSet& d) { t.Click(d, R::name::btn_close); }, 8, false},
        {"Esc", [](SettingsTest& t, SDlgCmnSet&) { t.backend->InjectKey(VK_ESCAPE); }, 8, false},
        {"modal stack", [](SettingsTest&, SDlgCmnSet& d) { d.CloseDlg(); }, 100, false},
    };
    for (const Case& c : cases) {
        CImgParam param;
        param.m_threadCount = 4;
        param.m_subfolder = true;
        // With 8 hardware threads the items are 1 to 4, so index 1 below is the item "2".
        SDlgCmnSet dlg(param, 8);
        EXPECT_EQ(Run(dlg,
                      [&](HWND) {
                          Combo(dlg)->SetCurSel(1);
                          Check(dlg)->SetCheck(false);
                          // Edits stay in the controls until the dialog ends. The edited combo
                          // index and the cleared check box must not reach param early.
                          EXPECT_EQ(param.m_threadCount, 4) << "nothing is written before the end";
                          EXPECT_TRUE(param.m_subfolder);
                          c.end(*this, dlg);
                      }),
                  c.code)
            << c.what;
        // When written, index 1 reads back as 2 and m_subfolder flips from true to false.
        // Otherwise the stored 4 and true remain.
        EXPECT_EQ(param.m_threadCount, c.written ? 2 : 4) << c.what;
        EXPECT_EQ(param.m_subfolder, !c.written) << c.what;
    }
}

// When only the check box is clicked, OK must not rewrite the count from the combo. With stored 6,
// which is not offered with 4 hardware threads, an empty selection would otherwise replace it.
TEST_F(SettingsTest, OnlyTheCheckBoxChangedKeepsTheWorkerCount)
{
    // 6 is no choice on a 4-thread machine: the stored count stays.
    for (int stored : {2, 6}) {
        CImgParam param;
        param.m_threadCount = stored;
        param.m_subfolder = false;
        SDlgCmnSet dlg(param, 4);
        EXPECT_EQ(Run(dlg,
                      [&](HWND) {
                          // The click turns m_subfolder from false to true, so that value is
                          // written on OK.
                          Click(dlg, R::name::check_create_dir);
                          Click(dlg, R::name::btn_ok);
                      }),
                  1);
        EXPECT_EQ(param.m_threadCount, stored);
        EXPECT_TRUE(param.m_subfolder);
    }
}

// Reads the green channel of the darkest pixel in the left half of the combo, inside a 1-pixel
// border, at 100 % and 200 %.
TEST_F(SettingsTest, TheThreadCountIsDrawnInTheMainTextColour)
{
    // A value drawn in the grey of a cue reads as a disabled field: the
    // darkest pixel of the digits is the main text colour's.
    for (int scale : {100, 200}) {
        backend->SetMonitorScale(scale);
        CImgParam param;
        param.m_threadCount = 4;
        SDlgCmnSet dlg(param, 8);
        // Starts at 255, the largest value a channel holds, so any drawn pixel can lower it.
        int darkest = 255;
        Run(dlg, [&](HWND) {
            const SOUI::CRect r = Combo(dlg)->GetWindowRect();
            const auto* frame = backend->GetFrame(dlg.m_hWnd);
            // The digits sit left of the drop-down button.
            for (int y = r.top + 1; y < r.bottom - 1; ++y)
                for (int x = r.left + 1; x < r.left + r.Width() / 2; ++x)
                    darkest = std::min(darkest, static_cast<int>(GetGValue(frame->GetPixel(x, y))));
        });
        // A tolerance of 12 around 0x33 accepts 39 to 63.
        EXPECT_NEAR(darkest, 0x33, 12) << scale << " %";
    }
    // The monitor scale belongs to the shared backend, so it is reset for the tests that follow.
    backend->SetMonitorScale(100);
}

TEST_F(SettingsTest, RendersToPng)
{
    std::map<int, int> frameWidth, okWidth;
    for (int scale : {100, 200}) {
        backend->SetMonitorScale(scale);
        CImgParam param;
        param.m_threadCount = 4;
        param.m_subfolder = true;
        SDlgCmnSet dlg(param, 8);
        Run(dlg, [&](HWND) {
            WritePng(dlg, "settings_" + std::to_string(scale));
            // ExpectDrawn checks the listed controls and returns a width per scale. That width is
            // compared across scales at the end.
            frameWidth[scale] = ExpectDrawn(dlg, {R::name::btn_ok, R::name::btn_no, R::name::btn_close,
                                                  R::name::cbx_s_thread, R::name::check_create_dir});
            okWidth[scale] = ExpectButtonsPlaced(dlg, {R::name::btn_no, R::name::btn_ok});
            // The pump lets the drop-down window appear, and UpdateWindow redraws the dialog
            // before the PNGs are taken.
            Combo(dlg)->DropDown();
            backend->Pump();
            dlg.UpdateWindow();
            // Any framed window that the dialog owns, here the open list, is saved as its own PNG.
            for (HWND h : backend->ZOrder())
                if (h != dlg.m_hWnd && backend->GetOwner(h) == dlg.m_hWnd && backend->GetFrame(h) != nullptr)
                    backend->WritePng(h, std::string(APP_TEST_OUTPUT_DIR) + "/settings_dropdown_" +
                                             std::to_string(scale) + ".png");
            // The list is closed before the callback returns, so no popup outlives the dialog's
            // run.
            Combo(dlg)->CloseUp();
        });
    }
    backend->SetMonitorScale(100);
    // Exact doubling: at 200 % each width is twice the 100 % one, with no room for rounding.
    EXPECT_EQ(frameWidth[200], 2 * frameWidth[100]);
    EXPECT_EQ(okWidth[200], 2 * okWidth[100]);
}

} // namespace
