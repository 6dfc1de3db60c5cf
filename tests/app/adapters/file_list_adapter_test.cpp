// The file list's rows: what each state shows, the cancelling display, the
// three row buttons reaching the controller, and the selection rules.

#include <filesystem>

#include "list_ui_fixture.h"
#include "soui/controls/basic_controls.h"
#include "soui/item_panel.h"
#include "text/convert.h"
#include "uikit/mgr_tooltip.h"
#include "uikit/tooltip_cmn.h"
#include "uikit/tooltip_image.h"

using namespace SOUI;
using namespace listtest;

namespace {

// A window that is null or has no skin gives an empty name, so the expectations can compare such a
// case with L"".
std::wstring SkinName(SWindow* w) { return w != nullptr && w->GetSkin() != nullptr ? w->GetSkin()->GetName() : L""; }

} // namespace

TEST_F(FileListTest, EachStateShowsItsTextsIconsAndButton)
{
    struct Case {
        int state;
        bool cancelling;
        bool stopped;          // the row's last conversion was stopped
        const wchar_t* result; // as shown, translated
        int bar;
        bool tipShown;
        const wchar_t* tipSkin;
        const wchar_t* tipTip;
        const wchar_t* actionSkin;
        const wchar_t* actionTip;
        bool actionEnabled;
    };
    // Each row is shown done first: what a state leaves unchanged keeps that look.
    const Case cases[] = {
        {IMG_STATE_WAITING, false, false, L"0%", 0, false, L"skin_list_item_success_tip", L"",
         L"skin_btn_start_convert", L"Start All", true},
        {IMG_STATE_WAITING, false, true, L"Stopped", 0, false, L"skin_list_item_success_tip", L"",
         L"skin_btn_start_convert", L"Start All", true},
        {IMG_STATE_CONVERTING, false, false, L"37%", 37, false, L"skin_list_item_success_tip", L"",
         L"skin_btn_stop_item", L"Stop", true},
        {IMG_STATE_CONVERTING, true, false, L"Cancelling", 0, false, L"skin_list_item_success_tip", L"",
         L"skin_btn_stop_item", L"Reconvert", false},
        {IMG_STATE_CANCELLING, false, false, L"Cancelling", 0, false, L"skin_list_item_success_tip", L"",
         L"skin_btn_stop_item", L"Reconvert", false},
        {IMG_STATE_FAILED, false, false, L"Failed", 100, true, L"skin_list_item_fail_tip", L"decoder: broken header",
         L"skin_btn_renew_item", L"Reconvert", true},
        {IMG_STATE_DONE, false, false, L"Successful", 100, true, L"skin_list_item_success_tip", L"",
         L"skin_btn_renew_item", L"Reconvert", true},
        {IMG_STATE_DONE, true, false, L"Successful", 100, true, L"skin_list_item_success_tip", L"",
         L"skin_btn_renew_item", L"Reconvert", true},
        {7, false, false, L"Successful", 100, false, L"skin_list_item_success_tip", L"", L"skin_btn_renew_item",
         L"Reconvert", true},
    };
    // Each case starts from one done row with progress 37 and an error text, painted once, then
    // changes the state and refreshes: any part of the row a state does not set would still show
    // the done look and fail the case.
    for (const Case& c : cases) {
        const std::string what =
            "state " + std::to_string(c.state) + (c.cancelling ? " cancelling" : "") + (c.stopped ? " stopped" : "");
        adapter->items.Clear();
        adapter->cancelling = false;
        // Progress 37 is what a converting row shows; a waiting row shows 0% and an empty bar in
        // spite of it, and the error text becomes the failed row's tip.
        auto record = AddRow(L"IMG_0001.heic", IMG_STATE_DONE, 37, L"decoder: broken header");
        Paint();
        record->m_state = c.state;
        record->m_stopped = c.stopped;
        // The adapter's cancelling flag alone turns a converting row into "Cancelling" with an
        // empty bar and a disabled button, while a done row keeps "Successful".
        adapter->cancelling = c.cancelling;
        adapter->NotifyDataSetChanged();
        Paint();
        ASSERT_NE(Row(0), nullptr) << what;
        auto* bar = static_cast<SProgress*>(Cell(0, R::name::list_item_pgrs));
        SWindow* tip = Cell(0, R::name::list_item_tip);
        SWindow* action = Cell(0, R::name::btn_item_task_process);
        EXPECT_EQ(Cell(0, R::name::list_item_result_text)->GetWindowText(false), c.result) << what;
        EXPECT_EQ(bar->GetValue(), c.bar) << what;
        EXPECT_EQ(tip->IsVisible(), c.tipShown) << what;
        EXPECT_EQ(SkinName(tip), c.tipSkin) << what;
        EXPECT_EQ(tip->GetToolTipText(), c.tipTip) << what;
        EXPECT_EQ(SkinName(action), c.actionSkin) << what;
        EXPECT_EQ(action->GetToolTipText(), c.actionTip) << what;
        EXPECT_EQ(!action->IsDisabled(), c.actionEnabled) << what;
        // Only the display follows the flags; the record's own state must stay what the case set.
        EXPECT_EQ(record->m_state.load(), c.state) << what << ": display only, the record keeps its state";
    }
}

TEST_F(FileListTest, CellsShowNameSizeAndDimensionsWithTheWholeNameAsTip)
{
    const std::wstring longName = L"IMG_20240612_183000_holiday_at_the_seaside_with_family_and_friends.heic.jpg";
    AddRow(L"IMG_0001.heic", IMG_STATE_WAITING);
    AddRow(longName, IMG_STATE_WAITING);
    Paint();
    // Before the first layout the cell has no width to fit, so the long name shows whole until the
    // next refresh.
    EXPECT_EQ(Cell(1, R::name::edit_item_name)->GetWindowText(), longName) << "not laid out yet: shown whole";
    adapter->NotifyDataSetChanged(); // the page's next refresh
    Paint();
    EXPECT_EQ(Cell(0, R::name::edit_item_name)->GetWindowText(), L"IMG_0001.heic");
    EXPECT_EQ(Cell(0, R::name::edit_item_size)->GetWindowText(), L"2.41MB");
    EXPECT_EQ(Cell(0, R::name::edit_item_time)->GetWindowText(), L"4032*3024");
    EXPECT_EQ(Cell(0, R::name::edit_item_time)->GetToolTipText(), L"4032*3024");
    const std::wstring shown = Cell(1, R::name::edit_item_name)->GetWindowText();
    EXPECT_NE(shown, longName);
    // The shortened name keeps everything from its first dot, as the cell-fit rule does, so the
    // ".heic.jpg" ending survives the cut.
    EXPECT_TRUE(shown.starts_with(L"IMG_2024") && shown.ends_with(L"... .heic.jpg"))
        << "shown: " << UnicodeToUtf8(shown);
    // The name's tip always carries the whole name, however it is shortened.
    EXPECT_EQ(Cell(1, R::name::edit_item_name)->GetToolTipText(), longName);
}

TEST_F(FileListTest, TheSamePathAddedTwiceKeepsOneRowAtItsFirstPlace)
{
    auto first = AddRow(L"a.heic", IMG_STATE_WAITING);
    AddRow(L"b.heic", IMG_STATE_WAITING);
    // The copy differs only in its size text, so the cell shows which record the path now holds.
    auto again = std::make_shared<CIImage>(*first);
    again->m_sizeText = L"9.99MB";
    adapter->items.Insert(first->m_sourcePath, again);
    adapter->NotifyDataSetChanged();
    Paint();
    // Inserting under a path already present replaces that record in place: the count stays 2 and
    // row 0 shows the new size.
    EXPECT_EQ(adapter->getCount(), 2);
    EXPECT_EQ(Cell(0, R::name::edit_item_size)->GetWindowText(), L"9.99MB");
}

// The action button hands the row and the state it holds to the controller,
// which queues a waiting row; the list is refreshed at once.
TEST_F(FileListTest, ActionButtonQueuesTheRowThroughTheController)
{
    // The file's contents are never decoded here; only the click's queueing is checked.
    temp.Put("IMG_2.heic", "not really an image");
    auto waiting = std::make_shared<CIImage>(temp.W("IMG_2.heic"));
    adapter->items.Insert(waiting->m_sourcePath, waiting);
    adapter->NotifyDataSetChanged();
    Paint();
    Click(0, R::name::btn_item_task_process);
    EXPECT_EQ(waiting->m_state.load(), IMG_STATE_CONVERTING) << "queued for conversion";
    Paint();
    EXPECT_EQ(SkinName(Cell(0, R::name::btn_item_task_process)), L"skin_btn_stop_item") << "the row shows it";
}

TEST_F(FileListTest, DeleteRemovesOnlyWhatTheControllerAgreesTo)
{
    auto a = AddRow(L"a.heic", IMG_STATE_WAITING);
    auto b = AddRow(L"b.heic", IMG_STATE_DONE);
    Paint();
    // ui.answer is the reply the confirmation tip gets; cancelling must leave both rows.
    ui.answer = TIP_END_CANCEL;
    Click(1, R::name::btn_item_delete);
    EXPECT_EQ(ui.tips.size(), 1u);
    EXPECT_EQ(adapter->getCount(), 2) << "the user said no";

    ui.answer = TIP_END_OK;
    Click(1, R::name::btn_item_delete);
    EXPECT_EQ(adapter->getCount(), 1);
    // Only the clicked row goes, so a, added first, is left at index 0.
    EXPECT_EQ(adapter->items.At(0), a);
    Paint();
    // No NotifyDataSetChanged is called here, so the one visible row shows the delete refreshed
    // the list itself.
    EXPECT_EQ(list->GetVisibleRowCount(), 1) << "the list was told at once";
}

// A button acts on the record its row showed when it was bound, even when
// the rows moved before the click reached it.
TEST_F(FileListTest, ButtonsFindTheirRecordByPathNotByAStaleIndex)
{
    AddRow(L"a.heic", IMG_STATE_WAITING);
    auto b = AddRow(L"b.heic", IMG_STATE_WAITING);
    Paint();
    SWindow* catalog = Cell(1, R::name::btn_item_catalog);
    ASSERT_NE(catalog, nullptr);
    // The list is not told of the removal, so the button is still bound as row 1, an index that no
    // longer exists.
    adapter->items.EraseAt(0); // row 1 is now past the end; b sits at row 0
    EventCmd evt(catalog);
    catalog->FireEvent(evt);
    ASSERT_EQ(shown.size(), 1u);
    // shown collects each request to show a file, with its path second; b's path proves the lookup
    // went by path.
    EXPECT_EQ(shown[0].second, b->m_sourcePath);
}

TEST_F(FileListTest, CatalogShowsTheFileItselfAndLetsTheClickGoOn)
{
    // Quotes, an apostrophe and brackets in the name must reach the request unchanged.
    AddRow(L"it's \"quoted\" [1].heic", IMG_STATE_WAITING);
    Paint();
    int bubbled = 0;
    // Returning false leaves the event unhandled, so it keeps going and the count shows whether
    // the click reached the list.
    list->SubscribeEvent(EventCmd::EventID, [&](EventArgs* e) {
        bubbled += e->nameFrom == R::name::btn_item_catalog;
        return false;
    });
    Click(0, R::name::btn_item_catalog);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].second, temp.W("it's \"quoted\" [1].heic"));
    EXPECT_EQ(bubbled, 1) << "the list's owner sees the click too";
}

TEST_F(FileListTest, RebindingManyTimesStillRunsEachHandlerOncePerClick)
{
    AddRow(L"a.heic", IMG_STATE_WAITING);
    // Ten rebinds of the same row must not stack handlers: one click still gives exactly one
    // request.
    for (int i = 0; i < 10; ++i) {
        adapter->NotifyDataSetChanged();
        Paint();
    }
    Click(0, R::name::btn_item_catalog);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(FileListTest, StatusIconsShowTheirTipsInTheImageTipWindow)
{
    AddRow(L"broken.heic", IMG_STATE_FAILED, 0, L"not a HEIF file");
    Paint();
    SWindow* icon = Cell(0, R::name::list_item_tip);
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(host->GetMgrTooltip(), nullptr);
    ASSERT_NE(ctrl->GetImageTooltip(), nullptr);
    // The tip registered for the icon must be the control's image tip window, not the plain text
    // tip.
    IToolTip* registered = host->GetMgrTooltip()->SetTip(icon->GetSwnd(), nullptr);
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(dynamic_cast<STooltip*>(registered)->m_hWnd, ctrl->GetImageTooltip());
}

// Hovering the failed row's icon shows the library's error in the image tip
// (not in the plain text tip at the pointer, over the next row): just above
// the icon and inside the window, even from the row's right-hand column.
TEST_F(FileListTest, TheFailedRowsTipShowsAboveItsIconInsideTheWindow)
{
    // The error is longer than the 50 characters compared, so a tip that wraps or cuts the rest
    // still passes.
    const std::wstring error(60, L'x');
    AddRow(L"broken.heic", IMG_STATE_FAILED, 0, error);
    AddRow(L"next.heic", IMG_STATE_WAITING);
    Paint();
    SWindow* icon = Cell(0, R::name::list_item_tip);
    ASSERT_NE(icon, nullptr);
    CRect row;
    ASSERT_TRUE(list->OnItemGetRect(Row(0), row));
    CRect place = icon->GetWindowRect();
    // The icon's rectangle is relative to its row; offsetting by the row's rectangle gives host
    // coordinates.
    place.OffsetRect(row.left, row.top);
    // Two moves a pixel apart make the pointer rest over the icon; the backend's time then moves
    // on by 300 between pumps so the tip's timer can fire.
    for (CPoint at : {place.CenterPoint(), CPoint(place.CenterPoint().x + 1, place.CenterPoint().y)})
        backend->InjectMouse(host->m_hWnd, WM_MOUSEMOVE, at);
    backend->Pump();
    backend->Advance(300);
    backend->Pump();
    // The tip window's user data holds its host window, which must be an STooltip.
    auto* tip =
        dynamic_cast<STooltip*>(reinterpret_cast<SHostWnd*>(GetWindowLongPtrW(ctrl->GetImageTooltip(), GWLP_USERDATA)));
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(tip->IsWindowVisible()) << "the image tip did not show";
    EXPECT_EQ(tip->GetText().substr(0, 50), error.substr(0, 50));
    const CRect shown = tip->GetWindowRect();
    const CRect window = host->GetWindowRect();
    const CPoint iconTop = host->ClientToScreen(place.TopLeft());
    // In screen coordinates the tip's bottom sits two pixels above the icon's top, so it cannot
    // cover the next row.
    EXPECT_EQ(shown.bottom, iconTop.y - 2) << "just above the icon, clear of the next row";
    EXPECT_GE(shown.left, window.left);
    EXPECT_LE(shown.right, window.right) << "hangs past the window's edge";
    auto* text = dynamic_cast<STooltipCmn*>(host->GetMgrTooltip()->GetDefaultTip());
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->IsWindowVisible()) << "the plain text tip showed too";
}

// A button left while pressed lets the mouse go and looks unpressed again.
TEST_F(FileListTest, LeavingAPressedButtonReleasesIt)
{
    AddRow(L"a.heic", IMG_STATE_WAITING);
    Paint();
    for (const wchar_t* name : {R::name::btn_item_task_process, R::name::btn_item_catalog, R::name::btn_item_delete}) {
        SWindow* button = Cell(0, name);
        ASSERT_NE(button, nullptr);
        // Each button is made captured and pressed by hand, as a press would leave it, before the
        // leave event fires.
        button->SetCapture();
        button->ModifyState(WndState_PushDown, 0);
        EventSwndMouseLeave leave(button);
        button->FireEvent(leave);
        EXPECT_EQ(button->GetState() & WndState_PushDown, 0u) << UnicodeToUtf8(name);
        EXPECT_NE(Row(0)->GetSwndCapture(), button->GetSwnd()) << UnicodeToUtf8(name);
        // handled must be set to 1, so the leave stops at the button.
        EXPECT_EQ(leave.handled, 1) << UnicodeToUtf8(name);
    }
}

TEST_F(FileListTest, SelectionHoldsOneRowWhateverTheGesture)
{
    for (const wchar_t* name : {L"a.heic", L"b.heic", L"c.heic", L"d.heic"})
        AddRow(name, IMG_STATE_WAITING);
    Paint();
    // Neither ctrl-click nor shift-click adds to one selected row: the list stays {1}.
    adapter->SetSingleSel(1);
    adapter->ToggleSel(2);   // ctrl+click
    adapter->SelectRange(3); // shift+click
    EXPECT_EQ(adapter->GetSelList(), std::vector<int>{1});
    adapter->BeginSel(0);
    // A marquee over all four rows keeps only the row it began on.
    adapter->ExtendSel(3); // a marquee over every row
    EXPECT_EQ(adapter->GetSelList(), std::vector<int>{0});
    // OnSwapItem returns true, yet the order does not change: a.heic is still first.
    EXPECT_TRUE(adapter->OnSwapItem(3, adapter->GetSelList()));
    EXPECT_EQ(adapter->items.At(0)->m_displayName, L"a.heic") << "nothing moves";
}

TEST_F(FileListTest, ShowInFolderAddressesAreSafeToQuote)
{
    // The path holds an apostrophe, double quotes, a backslash and spaces; none may appear raw in
    // the address, so it can sit inside quotes.
    const std::string uri = FileUriOf(L"/tmp/it's \"x\" \\ [1].heic");
    EXPECT_EQ(uri.find_first_of("'\"\\ "), std::string::npos) << uri;
    EXPECT_TRUE(uri.starts_with("file:///tmp/it%27s%20")) << uri;
}

// Rows in every state, for looking at.
TEST_F(FileListTest, RendersRowsInEveryState)
{
    AddRow(L"IMG_0001.heic", IMG_STATE_WAITING);
    AddRow(L"IMG_20240612_183000_holiday_at_the_seaside_with_family_and_friends.heic", IMG_STATE_CONVERTING, 64);
    AddRow(L"IMG_0003.HEIC", IMG_STATE_DONE);
    AddRow(L"broken.heic", IMG_STATE_FAILED, 0, L"not a HEIF file");
    auto stopping = AddRow(L"IMG_0005.heic", IMG_STATE_CANCELLING);
    AddRow(L"scan.tiff", IMG_STATE_CONVERTING, 12);
    // Row 2 is selected so the picture shows its checked background next to rows in every state.
    adapter->SetSingleSel(2);
    Paint();
    ASSERT_NE(Row(2), nullptr);
    EXPECT_EQ(SkinName(Row(2)), L"skin_list_item_bkg");
    EXPECT_NE(Row(2)->GetState() & WndState_Check, 0u) << "the selected row";
    ASSERT_TRUE(backend->WritePng(host->m_hWnd, OutputPng("file_list_rows.png")));
    // After the scale changes to 200 the list is refreshed and painted twice: as the long-name
    // test shows, names are shortened only on the refresh after a layout.
    backend->InjectScaleChange(200);
    adapter->NotifyDataSetChanged();
    Paint();
    adapter->NotifyDataSetChanged();
    Paint();
    ASSERT_TRUE(backend->WritePng(host->m_hWnd, OutputPng("file_list_rows_200.png")));
}
