// The tip dialog: its texts, buttons and end codes, the size of its text
// area, and the engine's questions shown through it.

#include <filesystem>
#include <functional>
#include <string>

#include "dialog_fixture.h"
#include "soui/scroll_view.h"
#include "uikit/dlg_tip.h"
#include "uikit/kit_engine_ui.h"
#include "uikit/text_fit.h"
#include "uikit/text_measure.h"

using namespace SOUI;

namespace {

// The centre of the control's window rectangle, where the tests inject their clicks.
CPoint Center(SWindow* w) { return w->GetWindowRect().CenterPoint(); }

class TipTest : public DialogTest {
protected:
    // Shows the dialog over the main window, runs `act` once it is modal and
    // returns the end code; `act` ends it or leaves it for the close command
    // queued behind what it did.
    INT_PTR Run(SDlgTipChina& dlg, std::function<void(HWND)> act)
    {
        // The hook fires for each modal window and ignores every window but this dialog. `dlg` is
        // captured by reference and `act` by value.
        backend->SetModalHook([&, act](HWND h) {
            if (h != dlg.m_hWnd)
                return;
            dlg.UpdateWindow();
            act(h);
            // This is queued behind whatever `act` did, so a dialog that is still open ends
            // through WM_CLOSE, which gives end code 2 in the cases below.
            PostMessageW(h, WM_CLOSE, 0, 0);
        });
        const INT_PTR code = dlg.DoModal(main.m_hWnd);
        // The hook is cleared so that a later DoModal in the same test does not run it.
        backend->SetModalHook(nullptr);
        return code;
    }
    static std::vector<std::wstring> Lines(SDlgTipChina& dlg)
    {
        std::vector<std::wstring> texts;
        // Each child of "wnd_tip" is one shown line, and its window text is read as shown.
        for (SWindow* line : dlg.FindChildByName(L"wnd_tip")->GetChildren())
            texts.push_back(line->GetWindowText());
        return texts;
    }
};

TEST_F(TipTest, EndCodes)
{
    struct Case {
        const char* what;
        std::function<void(SDlgTipChina&, HWND)> act;
        INT_PTR expected;
    };
    const auto click = [this](const wchar_t* name) {
        return [this, name](SDlgTipChina& d, HWND h) { backend->InjectClick(h, Center(d.FindChildByName(name))); };
    };
    // Expected end codes: 1 for OK and Enter, 2 for Cancel and the system close, 8 for the close
    // button and Escape, and 100 after CloseDlg.
    const Case cases[] = {
        {"OK", click(L"btn_ok"), 1},
        {"Cancel", click(L"btn_no"), 2},
        {"close button", click(L"btn_close"), 8},
        {"system close", [](SDlgTipChina&, HWND) {}, 2},
        {"modal stack", [](SDlgTipChina& d, HWND) { d.CloseDlg(); }, 100},
        {"Escape", [this](SDlgTipChina&, HWND) { backend->InjectKey(VK_ESCAPE); }, 8},
        {"Enter", [this](SDlgTipChina&, HWND) { backend->InjectKey(VK_RETURN); }, 1},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh dialog, because every Run ends the dialog it shows.
        SDlgTipChina dlg(L"Notice", L"The output folder is full.", L"", L"", L"OK", L"Cancel");
        EXPECT_EQ(Run(dlg, [&](HWND h) { c.act(dlg, h); }), c.expected) << c.what;
    }
}

// A notice without OK and Cancel texts ends only by the close button or the
// system's close: Enter must not press the hidden OK button.
TEST_F(TipTest, WithoutButtonTextsBothButtonsHideAndEnterDoesNothing)
{
    SDlgTipChina dlg(L"Notice", L"", L"");
    dlg.AddText(L"Converting, please wait.");
    bool okShown = true, cancelShown = true;
    EXPECT_EQ(Run(dlg,
                  [&](HWND) {
                      okShown = dlg.FindChildByName(L"btn_ok")->IsVisible(true);
                      cancelShown = dlg.FindChildByName(L"btn_no")->IsVisible(true);
                      // With OK hidden, Enter is expected to do nothing, so the queued WM_CLOSE
                      // ends the dialog with 2.
                      backend->InjectKey(VK_RETURN);
                  }),
              2);
    EXPECT_FALSE(okShown);
    EXPECT_FALSE(cancelShown);
}

TEST_F(TipTest, AButtonTextLongerThanTheButtonWidensItAndAShortOneKeepsTheDesignWidth)
{
    SDlgTipChina dlg(L"Notice", L"Installer integrity check has failed.", L"", L"", L"Go to Download, then reinstall",
                     L"No");
    int okWidth = 0, okTextWidth = 0, cancelWidth = 0;
    Run(dlg, [&](HWND) {
        SWindow* ok = dlg.FindChildByName(L"btn_ok");
        ScratchTarget scratch(*ok);
        okTextWidth = MeasureIn(scratch.rt)(ok->GetWindowText());
        okWidth = ok->GetWindowRect().Width();
        cancelWidth = dlg.FindChildByName(L"btn_no")->GetWindowRect().Width();
    });
    EXPECT_GT(okWidth, okTextWidth);
    // The short "No" fits its button, so Cancel keeps its width of 88 pixels.
    EXPECT_EQ(cancelWidth, 88);
}

TEST_F(TipTest, LinesAreShownOnceEachAndAnEmptyTextAreaKeepsOneLine)
{
    struct Case {
        const char* what;
        std::function<void(SDlgTipChina&)> setup;
        std::vector<std::wstring> shown;
        int refreshes;
    };
    // A dialog without lines shows one line of 28 spaces. An empty constructor line is stored but
    // not shown, so "first", "" and "one" give two shown lines and three in GetLines.
    const Case cases[] = {
        {"no lines", [](SDlgTipChina&) {}, {std::wstring(28, L' ')}, 0},
        {"empty second line", [](SDlgTipChina& d) { d.AddText(L"one"); }, {L"first", L"one"}, 0},
        {"refreshed twice", [](SDlgTipChina& d) { d.AddText(L"a").AddText(L"b"); }, {L"first", L"a", L"b"}, 2},
        {"no lines, refreshed", [](SDlgTipChina&) {}, {std::wstring(28, L' ')}, 2},
    };
    for (const auto& c : cases) {
        const bool withFirst = c.shown.front() == L"first";
        // Rows starting with "first" use the six-argument constructor with an empty second line.
        // The others use the three-argument form, whose only shown line is the placeholder.
        SDlgTipChina dlg =
            withFirst ? SDlgTipChina(L"t", L"first", L"", L"", L"OK", L"") : SDlgTipChina(L"t", L"OK", L"");
        c.setup(dlg);
        std::vector<std::wstring> shown;
        Run(dlg, [&](HWND) {
            // Refresh is called while the dialog is up, and the rows with two refreshes expect no
            // line to appear twice.
            for (int i = 0; i < c.refreshes; ++i)
                dlg.Refresh();
            shown = Lines(dlg);
        });
        EXPECT_EQ(shown, c.shown) << c.what;
        if (withFirst) {
            EXPECT_EQ(dlg.GetLines().size(), c.shown.size() + 1)
                << "both constructor lines are kept, the empty one too";
        }
    }
}

TEST_F(TipTest, TheTextAreaShowsTheVisibleLinesAndNoMoreThanTheMaximumWidth)
{
    SDlgTipChina dlg(L"Files", L"OK", L"");
    for (int i = 1; i <= 5; ++i)
        dlg.AddText(L"line " + std::to_wstring(i));
    dlg.AddText(std::wstring(200, L'W'));
    // Six lines are added but the area is sized for two. The sixth line is 200 'W's, which pushes
    // the width to its limit.
    dlg.SetVisibleLines(2);
    CRect area;
    int twoLines = 0;
    Run(dlg, [&](HWND) {
        SWindow* tip = dlg.FindChildByName(L"wnd_tip");
        area = tip->GetWindowRect();
        for (int i = 0; i < 2; ++i) {
            SWindow* line = tip->GetChildren()[i];
            const CRect inset = line->GetPadding();
            // The expected height adds up each of the first two lines' text height plus its top
            // and bottom padding.
            twoLines += GetTextExtent(line, line->GetWindowText(false)).cy + inset.top + inset.bottom;
        }
        EXPECT_GT(static_cast<SScrollView*>(tip)->GetViewSize().cy, area.Height()) << "the rest scrolls";
    });
    EXPECT_EQ(area.Height(), twoLines);
    EXPECT_EQ(area.Width(), 800);
}

TEST_F(TipTest, AShortTipIsAsWideAsTheMinimumWidth)
{
    SDlgTipChina dlg(L"t", L"Hi", L"", L"", L"", L"");
    int width = 0;
    // A short text leaves the dialog at its minimum width, 334 pixels in all.
    Run(dlg, [&](HWND) { width = dlg.GetWindowRect().Width(); });
    EXPECT_EQ(width, 320 + 2 * 7) << "the minimum and the root's padding";
}

TEST_F(TipTest, CallbacksCanKeepTheDialogOpen)
{
    int asked = 0;
    SDlgTipChina dlg(L"Remove", L"Remove the file?", L"", L"", L"OK", L"Cancel");
    // Returning false keeps the dialog open, so the close button's 8 becomes the end code and the
    // callback runs only once.
    dlg.SetOkCallback([&] {
        ++asked;
        return false;
    });
    EXPECT_EQ(Run(dlg,
                  [&](HWND h) {
                      backend->InjectClick(h, Center(dlg.FindChildByName(L"btn_ok")));
                      backend->InjectClick(h, Center(dlg.FindChildByName(L"btn_close")));
                  }),
              8);
    EXPECT_EQ(asked, 1);
}

TEST_F(TipTest, TheEngineAsksThroughTheTipDialog)
{
    CKitEngineUi ui;
    // While the main window is shown, it is the engine's top window; during the tip, the hook sees
    // a different one.
    EXPECT_EQ(ui.GetTopWindow(), main.m_hWnd);
    TipRequest tip;
    tip.owner = ui.GetTopWindow();
    tip.title = L"Notice";
    tip.lines = {L"The output folder does not exist!", L"/tmp/out"};
    tip.ok = L"OK";
    tip.cancel = L"Cancel";
    std::wstring title, windowTitle;
    std::vector<std::wstring> lines;
    HWND top = nullptr;
    backend->SetModalHook([&](HWND h) {
        title = backend->GetTitle(h);
        top = ui.GetTopWindow();
        PostMessageW(h, WM_CLOSE, 0, 0);
    });
    // The hook closes the tip with WM_CLOSE, which ShowTip reports as TIP_END_CANCEL.
    EXPECT_EQ(ui.ShowTip(tip), TIP_END_CANCEL);
    EXPECT_EQ(title, L"Notice");
    EXPECT_NE(top, main.m_hWnd) << "the running tip is the top window";
    // Once the main window is hidden, no top window is left and GetTopWindow gives nullptr.
    main.ShowWindow(SW_HIDE);
    EXPECT_EQ(ui.GetTopWindow(), nullptr) << "the desktop";
}

// Pictures to look at: the tip dialog at 100 % and 200 %.
TEST_F(TipTest, RendersToPng)
{
    for (int scale : {100, 200}) {
        // Each scale renders its own file, and the scale is set back to 100 after the loop for the
        // tests that follow.
        backend->SetMonitorScale(scale);
        SDlgTipChina dlg(L"Remove files", L"Do you want to remove all files from the list?",
                         L"Files already converted stay in the output folder.", L"", L"OK", L"Cancel");
        const std::string png = std::string(UIKIT_TEST_OUTPUT_DIR) + "/tip_dialog_" + std::to_string(scale) + ".png";
        bool written = false;
        Run(dlg, [&](HWND h) {
            dlg.UpdateWindow();
            written = backend->WritePng(h, png);
        });
        ASSERT_TRUE(written);
        // A file over 1000 bytes is taken to mean that a picture was actually rendered.
        EXPECT_GT(std::filesystem::file_size(png), 1000u);
    }
    backend->SetMonitorScale(100);
}

} // namespace
