// The error-file dialog and the rows of its list: grouping, the look of
// header and file rows, the line above the list, and that every way of
// closing it but the modal stack's empties the list.

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "adapters/error_list_adapter.h"
#include "adapters/list_adapters.h"
#include "dialogs/dlg_error_file.h"
#include "dialogs/run_dialogs.h"
#include "dialogs_fixture.h"
#include "soui/item_panel.h"
#include "soui/skin.h"
#include "uikit/mclistview_ex.h"

using namespace SOUI;

namespace {

// Text colours the rows are expected to show: header text, file text at rest, and file text while
// the mouse is over it. A header keeps its colour under the mouse.
constexpr COLORREF kHeaderColor = RGBA(0x43, 0x44, 0x60, 255);
constexpr COLORREF kFileColor = RGBA(0x99, 0xA6, 0xB6, 255);
constexpr COLORREF kHoverColor = RGBA(0x7A, 0x85, 0x92, 255);

// What ShownRows reads from one row. `dot` is whether the row's label is visible, `enabled` is the
// inverse of IsDisabled, and `color` is the text colour in the normal state.
struct Shown {
    std::wstring text;
    std::wstring tip;
    int height = 0;
    bool dot = false;
    bool muted = false;
    bool enabled = false;
    COLORREF color = 0;
};

class ErrorFileTest : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        // Made once the translator is there, as the controller makes it.
        errors = CreateErrorListAdapter();
    }
    // The list is dropped before the base tear-down resets the application it was made under.
    void TearDown() override
    {
        errors.reset();
        DialogsTest::TearDown();
    }

    std::shared_ptr<CAdtrError> errors;
    // Assumes that the list made in SetUp is this adapter, so that rows and view types can be
    // read.
    CAdtrErrorAdapter& Adapter() { return static_cast<CAdtrErrorAdapter&>(*errors); }

    static SMCListViewEx* List(SDlgErrorFile& dlg)
    {
        return dlg.FindChildByName2<SMCListViewEx>(R::name::error_list_view);
    }
    static SWindow* TextOf(SDlgErrorFile& dlg, int row)
    {
        // A row without a panel gives null, so callers must only ask for rows that are laid out.
        SItemPanel* panel = List(dlg)->GetItemPanel(row);
        return panel != nullptr ? panel->FindChildByName(R::name::text_list_item) : nullptr;
    }
    // A control of a row, in the dialog's client coordinates.
    static CPoint CentreOf(SDlgErrorFile& dlg, int row, SWindow* w)
    {
        // The control's rectangle is within its row panel, so the row's rectangle in the list is
        // added to move the point to where a click lands.
        CRect item;
        List(dlg)->OnItemGetRect(List(dlg)->GetItemPanel(row), item);
        return w->GetWindowRect().CenterPoint() + item.TopLeft();
    }
    static std::vector<Shown> ShownRows(SDlgErrorFile& dlg)
    {
        std::vector<Shown> rows;
        SMCListViewEx* list = List(dlg);
        // Stops at the first row with no panel, so the result can be shorter than the adapter's
        // count when not every row has a panel.
        for (int i = 0; i < list->GetAdapter()->getCount(); ++i) {
            SItemPanel* panel = list->GetItemPanel(i);
            if (panel == nullptr)
                break;
            SWindow* text = panel->FindChildByName(R::name::text_list_item);
            rows.push_back({text->GetWindowText(), text->GetToolTipText(), panel->GetWindowRect().Height(),
                            panel->FindChildByName(R::name::label_list_item)->IsVisible(), text->IsMuted(),
                            !text->IsDisabled(), text->GetTextColor(WndState_Normal)});
        }
        return rows;
    }
};

TEST_F(ErrorFileTest, RowsAreGroupedByCodeWithAHeaderBeforeEachGroup)
{
    // The files go in with codes parse, exists, format, parse. The expected rows put the groups as
    // format, exists, parse, and within a group the files keep the order they were added (a before
    // d).
    errors->AddError(ERROR_CODE_PARSE, L"/photos/a.heic");
    errors->AddError(ERROR_CODE_EXISTS, L"/photos/b.heic");
    errors->AddError(ERROR_CODE_FORMAT, L"/photos/c.txt");
    errors->AddError(ERROR_CODE_PARSE, L"/photos/d.heic");
    // Rows are built from the errors only on Reload; the count is read after it.
    Adapter().Reload();
    const std::vector<std::pair<std::wstring, bool>> expected = {
        {L"Incompatible or unsupported file format.", true},
        {L"/photos/c.txt", false},
        {L"File already exists.", true},
        {L"/photos/b.heic", false},
        {L"File parsing failed.", true},
        {L"/photos/a.heic", false},
        {L"/photos/d.heic", false},
    };
    ASSERT_EQ(Adapter().getCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < Adapter().getCount(); ++i) {
        EXPECT_EQ(Adapter().GetRow(i)->text, expected[i].first) << i;
        // View type 1 marks a header row and 0 marks a file row.
        EXPECT_EQ(Adapter().getItemViewType(i), expected[i].second ? 1 : 0) << i;
    }
    EXPECT_EQ(Adapter().getViewTypeCount(), 2);
    // Seven rows exist, so index 7 is one past the end and has no row.
    EXPECT_EQ(Adapter().GetRow(7), nullptr);

    // After ClearRows, one new file and a Reload give two rows, because the header comes back with
    // it.
    Adapter().ClearRows();
    EXPECT_EQ(Adapter().getCount(), 0);
    errors->AddError(ERROR_CODE_PARSE, L"/photos/e.heic");
    Adapter().Reload();
    ASSERT_EQ(Adapter().getCount(), 2) << "after a clear the first file of a code brings its header again";
    EXPECT_TRUE(Adapter().GetRow(0)->header);
}

// Header rows are 38 high with the red dot and a text that takes no focus
// and no hover; file rows are 28 high and darken under the mouse.
TEST_F(ErrorFileTest, HeaderAndFileRowsLookApart)
{
    // A path of over 140 characters, to check that the row keeps the whole text and the tooltip
    // repeats it.
    const std::wstring longPath = L"/home/user/Pictures/" + std::wstring(120, L'x') + L".heic";
    errors->AddError(ERROR_CODE_CONVERT, L"/photos/a.heic");
    errors->AddError(ERROR_CODE_CONVERT, longPath);
    // In convert mode the header for this code reads "Conversion Error".
    errors->mode = ERROR_MODE_CONVERT;
    errors->successCount = 1;
    SDlgErrorFile dlg(*errors, owner->m_hWnd);
    std::vector<Shown> rows;
    COLORREF hovered = 0, left = 0, headerHovered = 0;
    Run(dlg, [&](HWND) {
        rows = ShownRows(dlg);
        // The mouse over the file row's text, then away to the header's.
        SWindow* file = TextOf(dlg, 1);
        SWindow* header = TextOf(dlg, 0);
        backend->InjectMouse(dlg.m_hWnd, WM_MOUSEMOVE, CentreOf(dlg, 1, file));
        backend->Pump();
        // Read while the mouse is over the file text, then again after it has moved onto the
        // header.
        hovered = file->GetTextColor(WndState_Normal);
        backend->InjectMouse(dlg.m_hWnd, WM_MOUSEMOVE, CentreOf(dlg, 0, header));
        backend->Pump();
        left = file->GetTextColor(WndState_Normal);
        headerHovered = header->GetTextColor(WndState_Normal);
        // Ends the dialog with OK before the close that Run posts after the act.
        Click(dlg, R::name::btn_ok);
    });
    // One header and two files, as both files share a code.
    ASSERT_EQ(rows.size(), 3u);
    const Shown& h = rows[0];
    EXPECT_EQ(h.text, L"Conversion Error");
    EXPECT_EQ(h.height, 38);
    EXPECT_TRUE(h.dot);
    EXPECT_TRUE(h.muted);
    EXPECT_FALSE(h.enabled);
    EXPECT_EQ(h.color, kHeaderColor);
    for (size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].height, 28);
        EXPECT_FALSE(rows[i].dot);
        EXPECT_FALSE(rows[i].muted);
        EXPECT_TRUE(rows[i].enabled);
        EXPECT_EQ(rows[i].color, kFileColor);
    }
    EXPECT_EQ(rows[2].text, longPath);
    EXPECT_EQ(rows[2].tip, longPath) << "the tooltip shows the whole path";
    EXPECT_EQ(hovered, kHoverColor);
    EXPECT_EQ(left, kFileColor);
    EXPECT_EQ(headerHovered, kHeaderColor);
}

TEST_F(ErrorFileTest, TheLineAboveTheListFollowsTheMode)
{
    struct Case {
        const char* what;
        int mode;
        int successes;
        int failures; // as the batch counted them
        std::vector<int> codes;
        std::wstring expected;
    };
    const std::wstring import = L"The selected file cannot be imported, please check the details and try again.";
    // Import mode gives one fixed line whatever the counts are; the second case has 5 successes
    // and still gets it. Convert mode with nothing listed gives the failure line. Otherwise the
    // numbers come from successCount and m_failures, not from the listed rows: the last case lists
    // three files yet reads "1 failed".
    const Case cases[] = {
        {"import, two reasons", ERROR_MODE_IMPORT, 0, 0, {0, 2, 2}, import},
        {"import, one file", ERROR_MODE_IMPORT, 5, 0, {1}, import},
        {"batch with nothing listed",
         ERROR_MODE_CONVERT,
         0,
         0,
         {},
         L"Failed to export the file. Possible reason follows:"},
        {"batch, 3 done, 2 failed",
         ERROR_MODE_CONVERT,
         3,
         2,
         {5, 5},
         L"Export Done! 3 successful, 2 failed, failure reason:"},
        {"batch, all failed",
         ERROR_MODE_CONVERT,
         0,
         4,
         {5, 5, 5, 5},
         L"Export Done! 0 successful, 4 failed, failure reason:"},
        // A batch's failures fall under the codes of their kinds.
        {"batch, failures of four kinds",
         ERROR_MODE_CONVERT,
         2,
         4,
         {2, 3, 5, 7},
         L"Export Done! 2 successful, 4 failed, failure reason:"},
        // Rows an earlier import left behind are no failures of the batch.
        {"batch after a kept import",
         ERROR_MODE_CONVERT,
         1,
         1,
         {0, 0, 5},
         L"Export Done! 1 successful, 1 failed, failure reason:"},
    };
    for (const Case& c : cases) {
        // Cleared each time so no case sees an earlier case's rows.
        errors->Clear();
        for (size_t i = 0; i < c.codes.size(); ++i)
            errors->AddError(c.codes[i], L"/p/" + std::to_wstring(i));
        errors->mode = c.mode;
        errors->successCount = c.successes;
        errors->m_failures = c.failures;
        EXPECT_EQ(SDlgErrorFile::HeaderText(*errors), c.expected) << c.what;
    }

    // Shown as is in the dialog, not translated.
    errors->Clear();
    errors->AddError(ERROR_CODE_CONVERT, L"/p/a.heic");
    errors->mode = ERROR_MODE_CONVERT;
    errors->successCount = 2;
    errors->m_failures = 1;
    SDlgErrorFile dlg(*errors, owner->m_hWnd);
    std::wstring shown;
    // Only reads the line. The dialog then ends on the WM_CLOSE that Run posts.
    Run(dlg, [&](HWND) { shown = dlg.FindChildByName(R::name::txt_failnum)->GetWindowText(false); });
    EXPECT_EQ(shown, L"Export Done! 2 successful, 1 failed, failure reason:");
}

TEST_F(ErrorFileTest, ClosingEmptiesTheListButTheContactButtonAndTheModalStackDoNot)
{
    // `code` is what DoModal is expected to return, `emptied` is whether the list is empty
    // afterwards, and `contacts` is how often the owner's support button fired.
    struct Case {
        const char* what;
        std::function<void(ErrorFileTest&, SDlgErrorFile&)> act;
        INT_PTR code;
        bool emptied;
        int contacts;
    };
    // OK and Return are expected to return 1; the close button and Escape 8; the empty act, which
    // leaves the dialog to Run's WM_CLOSE, 2; CloseDlg 100. The dialog's service button is
    // expected to reach the owner's support button once.
    const Case cases[] = {
        {"OK", [](ErrorFileTest& t, SDlgErrorFile& d) { t.Click(d, R::name::btn_ok); }, 1, true, 0},
        {"close button", [](ErrorFileTest& t, SDlgErrorFile& d) { t.Click(d, R::name::btn_close); }, 8, true, 0},
        {"Esc", [](ErrorFileTest& t, SDlgErrorFile&) { t.backend->InjectKey(VK_ESCAPE); }, 8, true, 0},
        {"Return", [](ErrorFileTest& t, SDlgErrorFile&) { t.backend->InjectKey(VK_RETURN); }, 1, true, 0},
        {"Esc with a path selected",
         [](ErrorFileTest& t, SDlgErrorFile& d) {
             // Clicking a path's text is expected to focus it. Escape must still close the dialog
             // from there.
             t.backend->InjectClick(d.m_hWnd, CentreOf(d, 1, TextOf(d, 1)));
             t.backend->Pump();
             EXPECT_TRUE(TextOf(d, 1)->IsFocused()) << "a path can be selected and copied";
             t.backend->InjectKey(VK_ESCAPE);
         },
         8, true, 0},
        {"the desktop's close", [](ErrorFileTest&, SDlgErrorFile&) {}, 2, true, 0},
        {"contact, then the modal stack",
         [](ErrorFileTest& t, SDlgErrorFile& d) {
             t.Click(d, R::name::btn_service);
             EXPECT_TRUE(d.IsModalRunning()) << "the contact button leaves the dialog open";
             // CloseDlg ends the loop with its own code and is the only way here that leaves the
             // list filled.
             EXPECT_EQ(d.CloseDlg(), 100);
         },
         100, false, 1},
    };
    for (const Case& c : cases) {
        errors->Clear();
        errors->AddError(ERROR_CODE_FORMAT, L"/p/a.txt");
        errors->AddError(ERROR_CODE_EXISTS, L"/p/b.heic");
        SDlgErrorFile dlg(*errors, owner->m_hWnd);
        contactClicks = 0;
        EXPECT_EQ(Run(dlg, [&](HWND) { c.act(*this, dlg); }), c.code) << c.what;
        // Four entries when kept: each of the two codes puts a header before its one file.
        EXPECT_EQ(errors->GetCount(), c.emptied ? 0 : 4) << c.what;
        EXPECT_EQ(Adapter().getCount(), c.emptied ? 0 : 4) << c.what;
        EXPECT_EQ(contactClicks, c.contacts) << c.what;
    }
}

// A list the engine made itself (not the program's adapter) is shown and
// emptied the same way.
TEST_F(ErrorFileTest, AListOfTheEngineItselfIsShownAndEmptied)
{
    // The base list, not the program's adapter, with two files of different codes. It shows four
    // rows: two headers and two files.
    CAdtrError plain;
    plain.AddError(ERROR_CODE_DIMENSION, L"/p/huge.heic");
    plain.AddError(ERROR_CODE_SVG_SIZE, L"/p/big.svg");
    {
        // The scope destroys the dialog before the second run through RunErrorFileDialog.
        SDlgErrorFile dlg(plain, owner->m_hWnd);
        int shown = 0;
        Run(dlg, [&](HWND) { shown = List(dlg)->GetAdapter()->getCount(); });
        EXPECT_EQ(shown, 4);
        EXPECT_EQ(plain.GetCount(), 0) << "the desktop's close empties the list too";
    }
    plain.AddError(ERROR_CODE_DIMENSION, L"/p/huge.heic");
    // The hook fires for any window entering its loop and presses Escape, which is expected to
    // return 8 and empty the list.
    backend->SetModalHook([&](HWND) { backend->InjectKey(VK_ESCAPE); });
    EXPECT_EQ(RunErrorFileDialog(owner->m_hWnd, plain), 8);
    backend->SetModalHook(nullptr);
    EXPECT_EQ(plain.GetCount(), 0);
}

TEST_F(ErrorFileTest, TheWindowAndItsPanelWidenBy32)
{
    for (int scale : {100, 200}) {
        backend->SetMonitorScale(scale);
        errors->AddError(ERROR_CODE_CONVERT, L"/p/a.heic");
        SDlgErrorFile dlg(*errors, owner->m_hWnd);
        CRect after;
        int rootWidth = 0, serviceWidth = 0, serviceNeeds = 0, rowTextWidth = 0;
        Run(dlg, [&](HWND) {
            after = dlg.GetWindowRect();
            rootWidth = dlg.FindChildByName(R::name::root)->GetWindowRect().Width();
            SOUI::SWindow* service = dlg.FindChildByName(R::name::btn_service);
            serviceWidth = service->GetWindowRect().Width();
            const CRect pad = service->GetPadding();
            serviceNeeds = service->GetContentSize(-1).cx + pad.left + pad.right;
            rowTextWidth = TextOf(dlg, 0)->GetWindowRect().Width();
        });
        // At 100 % the window is 614 wide and at 200 % it is 1228, while the root stays 600 or
        // 1200.
        EXPECT_EQ(after.Width(), (582 + 32) * scale / 100) << scale;
        EXPECT_NEAR(after.CenterPoint().x, owner->GetWindowRect().CenterPoint().x, 1) << "still centred, " << scale;
        EXPECT_EQ(rootWidth, 600 * scale / 100) << scale;
        // 144 wide, or wider where its translated text needs it ("Customer
        // Service" was cut on both sides).
        EXPECT_GE(serviceWidth, 144 * scale / 100) << scale;
        EXPECT_GE(serviceWidth, serviceNeeds) << "the contact button's text is cut, " << scale;
        // Allows for rounding: at 200 % the button may be up to 3 px wider than the larger of 288
        // and what its text needs.
        EXPECT_LE(serviceWidth, std::max(144 * scale / 100, serviceNeeds) + scale / 100 + 1) << scale;
        // Row text is 480 wide at 100 % and 960 at 200 %.
        EXPECT_EQ(rowTextWidth, 480 * scale / 100) << "rows take the dialog's scale, " << scale;
    }
    // Puts the scale back so the next test starts at 100 %.
    backend->SetMonitorScale(100);
}

// Pictures to look at: an import with two reasons and a batch, at 100 % and 200 %.
TEST_F(ErrorFileTest, RendersToPng)
{
    // Keyed by scale, so the two runs can be compared after the loop.
    std::map<int, int> frameWidth, okWidth;
    for (int scale : {100, 200}) {
        backend->SetMonitorScale(scale);
        errors->Clear();
        errors->AddError(ERROR_CODE_FORMAT, L"/home/user/Documents/notes.txt");
        errors->AddError(ERROR_CODE_PARSE, L"/home/user/Pictures/IMG_2041.HEIC");
        errors->AddError(ERROR_CODE_PARSE, L"/home/user/Pictures/Holiday 2024/IMG_2042 copy.HEIC");
        errors->AddError(ERROR_CODE_FORMAT, L"/home/user/Documents/report.odt");
        errors->mode = ERROR_MODE_IMPORT;
        SDlgErrorFile dlg(*errors, owner->m_hWnd);
        Run(dlg, [&](HWND) {
            WritePng(dlg, "error_file_import_" + std::to_string(scale));
            frameWidth[scale] =
                ExpectDrawn(dlg, {R::name::btn_ok, R::name::btn_service, R::name::btn_close, R::name::error_list_view});
            okWidth[scale] = ExpectButtonsPlaced(dlg, {R::name::btn_service, R::name::btn_ok});
            Click(dlg, R::name::btn_ok);
        });
        // More failures than the list shows, of several kinds: it scrolls.
        const int kinds[] = {ERROR_CODE_MISSING, ERROR_CODE_PARSE, ERROR_CODE_DIMENSION, ERROR_CODE_CONVERT};
        // `i % 4` cycles through the kinds starting at index 1: i=1 is PARSE, i=4 is MISSING, i=9
        // is PARSE.
        for (int i = 1; i <= 9; ++i)
            errors->AddError(kinds[i % 4], L"/home/user/Pictures/IMG_300" + std::to_wstring(i) + L".HEIC");
        errors->mode = ERROR_MODE_CONVERT;
        errors->successCount = 18;
        // The line above the list takes these counts, not the number of listed files.
        errors->m_failures = 9;
        SDlgErrorFile batch(*errors, owner->m_hWnd);
        Run(batch, [&](HWND) {
            WritePng(batch, "error_file_batch_" + std::to_string(scale));
            ExpectDrawn(batch, {R::name::btn_ok, R::name::btn_close, R::name::error_list_view, R::name::txt_failnum});
        });
    }
    backend->SetMonitorScale(100);
    // Everything is expected to scale exactly: the frame and the OK button at 200 % are twice
    // their width at 100 %.
    EXPECT_EQ(frameWidth[200], 2 * frameWidth[100]);
    EXPECT_EQ(okWidth[200], 2 * okWidth[100]);
}

} // namespace
