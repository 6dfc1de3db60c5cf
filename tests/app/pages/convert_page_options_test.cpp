// The conversion page's options: every change a user makes lands in the
// parameters record, and UpdateUI shows the record (clamped) without
// running the page's own handlers. The Size and Quality fields read as
// active fields: the value in the main text colour, the "%" clear of the
// arrows, a focus ring while edited, and Enter hands the value to the slider.

#include <functional>
#include <string>
#include <vector>

#include "convert_page_fixture.h"
#include "params/img_param.h"
#include "soui/controls/basic_controls.h"
#include "soui/controls/slider.h"
#include "tables/format_table.h"
#include "uikit/combo_search.h"
#include "uikit/ctrl_edit_ex.h"
#include "uikit/uikit_events.h"

using namespace convert_test;
using SOUI::SComboBoxEx;
using SOUI::SComboSearch;
using SOUI::SCtrlEditEx;
using SOUI::SImageButton;
using SOUI::SSliderBar;

namespace {

// These are the control names of one numeric option, together with the CImgParam member it writes
// and its top value. The cases below show that the bottom value is 1.
struct NumberNames {
    const wchar_t* slider;
    const wchar_t* edit;
    const wchar_t* up;
    const wchar_t* down;
    const wchar_t* frame;
    // The member pointer lets one case read and write Param().*field for either option.
    int CImgParam::*field;
    int max;
};
// Size goes up to 200 and quality up to 100.
const NumberNames kSize{R::name::sbar_resolution,
                        R::name::edit_resolution,
                        R::name::btn_resolution_up,
                        R::name::btn_resolution_down,
                        R::name::edit_resolution_fox,
                        &CImgParam::m_resolution,
                        200};
const NumberNames kQuality{R::name::sbar_quality,
                           R::name::edit_quality,
                           R::name::btn_quality_up,
                           R::name::btn_quality_down,
                           R::name::edit_quality_fox,
                           &CImgParam::m_quality,
                           100};

// Returns the row of the named format in GetOutputFormats, or -1. The format combo lists its rows
// in this same order.
int IndexOfFormat(const std::wstring& name)
{
    const std::vector<CImgFormat> formats = GetOutputFormats();
    for (std::size_t i = 0; i < formats.size(); ++i)
        if (formats[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Ends editing of an extended edit holding `text`, as a click elsewhere does.
void EndEditing(SCtrlEditEx* edit, const std::wstring& text)
{
    edit->SetText(text);
    // An edit-state event with bEditing false is taken as the end of editing. The text is set
    // first, so the page has a value to read.
    SOUI::SEvtEditStateChanged evt(edit);
    evt.bEditing = false;
    edit->FireEvent(evt);
}

std::vector<std::wstring> Items(SComboBoxEx* combo)
{
    std::vector<std::wstring> items;
    for (int i = 0; i < combo->GetCount(); ++i)
        items.push_back(combo->GetLBText(i));
    return items;
}

// Opaque #333333 for the value and #2F6FED for the focus ring, to compare against pixels from the
// headless frame.
constexpr COLORREF kMainText = SOUI::RGBA(0x33, 0x33, 0x33, 0xFF);
constexpr COLORREF kAccent = SOUI::RGBA(0x2F, 0x6F, 0xED, 0xFF);

// Near enough to `want` for an antialiased edge pixel.
bool Near(COLORREF got, COLORREF want, int tolerance)
{
    // Each of red, green and blue must lie within tolerance; alpha is not compared.
    return std::abs(SOUI::GetRValue(got) - SOUI::GetRValue(want)) <= tolerance &&
           std::abs(SOUI::GetGValue(got) - SOUI::GetGValue(want)) <= tolerance &&
           std::abs(SOUI::GetBValue(got) - SOUI::GetBValue(want)) <= tolerance;
}

// Returns the frame's child whose text is "%", or nullptr.
SOUI::SWindow* UnitText(SOUI::SWindow* frame)
{
    for (SOUI::SWindow* child : frame->GetChildren())
        if (child->GetWindowText() == L"%")
            return child;
    return nullptr;
}

class SpinFieldTest : public ConvertPageTest {
protected:
    // The left-most column of `box` holding drawn text.
    int FirstDarkColumn(const SOUI::CRect& box)
    {
        // The frame is painted first so it is current. The scan goes column by column from the
        // left, and the first pixel with green below 160 counts as text, so the result is the
        // leftmost such column, or -1.
        Paint();
        SOUI::SBitmap* frame = backend->GetFrame(wnd->m_hWnd);
        for (int x = box.left; x < box.right; ++x)
            for (int y = box.top; y < box.bottom; ++y)
                if (SOUI::GetGValue(frame->GetPixel(x, y)) < 160)
                    return x;
        return -1;
    }
    // The colour of the frame's left border, half-way down.
    COLORREF FrameBorder(SOUI::SWindow* frame)
    {
        Paint();
        const SOUI::CRect r = frame->GetWindowRect();
        // Samples the left edge at the vertical centre, where the border line runs.
        return backend->GetFrame(wnd->m_hWnd)->GetPixel(r.left, r.CenterPoint().y);
    }
};

} // namespace

// UpdateUI clamps the stored value to 1..max and writes it back. It then sets the slider and the
// edit, enabling up only below max and down only above 1. For example, size -5 becomes 1 with down
// disabled, and 999 becomes 200 with up disabled.
TEST_F(ConvertPageTest, UpdateUiClampsSizeAndQualityAndShowsThemEverywhere)
{
    struct Case {
        const NumberNames* option;
        int stored;
        int shown;
        bool upEnabled;
        bool downEnabled;
    };
    const Case cases[] = {
        {&kSize, -5, 1, true, false},       {&kSize, 0, 1, true, false},     {&kSize, 1, 1, true, false},
        {&kSize, 150, 150, true, true},     {&kSize, 200, 200, false, true}, {&kSize, 999, 200, false, true},
        {&kQuality, 0, 1, true, false},     {&kQuality, 1, 1, true, false},  {&kQuality, 100, 100, false, true},
        {&kQuality, 101, 100, false, true}, {&kQuality, 57, 57, true, true},
    };
    // All cases share one page, so each case sets its own stored value before UpdateUI.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.option->slider) + L" " + std::to_wstring(c.stored));
        Param().*c.option->field = c.stored;
        page->UpdateUI();
        EXPECT_EQ(Param().*c.option->field, c.shown) << "the clamped value is written back";
        EXPECT_EQ(Find<SSliderBar>(c.option->slider)->GetValue(), c.shown);
        EXPECT_EQ(Find<SCtrlEditEx>(c.option->edit)->GetText(), std::to_wstring(c.shown));
        EXPECT_EQ(!Find(c.option->up)->IsDisabled(), c.upEnabled);
        EXPECT_EQ(!Find(c.option->down)->IsDisabled(), c.downEnabled);
    }
}

// Typed text is read only when editing ends. Text that is not a number, or is empty, gives 1;
// out-of-range values clamp, so "999" for size gives 200 and "150" for quality gives 100. The edit
// is rewritten and the slider moved to the stored value.
TEST_F(ConvertPageTest, TypedValuesAreReadWhenEditingEndsAndClamped)
{
    struct Case {
        const NumberNames* option;
        std::wstring typed;
        int stored;
    };
    const Case cases[] = {
        {&kSize, L"0", 1},   {&kSize, L"abc", 1},  {&kSize, L"999", 200},    {&kSize, L"", 1},
        {&kSize, L"75", 75}, {&kQuality, L"0", 1}, {&kQuality, L"150", 100}, {&kQuality, L"42", 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* edit = Find<SCtrlEditEx>(c.option->edit);
        EndEditing(edit, c.typed);
        EXPECT_EQ(Param().*c.option->field, c.stored);
        EXPECT_EQ(edit->GetText(), std::to_wstring(c.stored));
        EXPECT_EQ(Find<SSliderBar>(c.option->slider)->GetValue(), c.stored);
    }
    // The start of editing (focus gained) takes nothing.
    auto* edit = Find<SCtrlEditEx>(kSize.edit);
    // An event with bEditing true must take nothing.
    edit->SetText(L"33");
    SOUI::SEvtEditStateChanged begin(edit);
    begin.bEditing = true;
    edit->FireEvent(begin);
    // 75 is left by the last size case above.
    EXPECT_EQ(Param().m_resolution, 75);
}

// At 200, up is disabled; one click down gives 199 and enables both buttons. Quality 2 stepped
// down reaches 1, which disables down and shows "1".
TEST_F(ConvertPageTest, StepButtonsMoveByOneAndStopAtTheEnds)
{
    Param().m_resolution = 200;
    page->UpdateUI();
    EXPECT_TRUE(Find(R::name::btn_resolution_up)->IsDisabled());
    Click(R::name::btn_resolution_down);
    EXPECT_EQ(Param().m_resolution, 199);
    EXPECT_FALSE(Find(R::name::btn_resolution_up)->IsDisabled());
    EXPECT_FALSE(Find(R::name::btn_resolution_down)->IsDisabled());
    Click(R::name::btn_resolution_up);
    EXPECT_EQ(Param().m_resolution, 200);

    Param().m_quality = 2;
    page->UpdateUI();
    Click(R::name::btn_quality_down);
    EXPECT_EQ(Param().m_quality, 1);
    EXPECT_TRUE(Find(R::name::btn_quality_down)->IsDisabled());
    EXPECT_EQ(Find<SCtrlEditEx>(R::name::edit_quality)->GetText(), L"1");
}

// The handlers count slider position events and edit change notifications. UpdateUI must raise
// neither, while a slider event from the user writes the record and updates the edit without a
// change notification.
TEST_F(ConvertPageTest, SlidersWriteTheRecordAndUpdateUiRunsNoHandler)
{
    int sliderEvents = 0;
    int editChanges = 0;
    for (const NumberNames* option : {&kSize, &kQuality}) {
        Find(option->slider)->SubscribeEvent(SOUI::EventSliderPos::EventID, [&](SOUI::EventArgs*) {
            ++sliderEvents;
            return false;
        });
        Find(option->edit)->SubscribeEvent(SOUI::EventRENotify::EventID, [&](SOUI::EventArgs*) {
            ++editChanges;
            return false;
        });
    }
    Param().m_resolution = 120;
    Param().m_quality = 80;
    page->UpdateUI();
    EXPECT_EQ(sliderEvents, 0) << "writing the sliders is muted";
    EXPECT_EQ(editChanges, 0) << "writing the edits is muted";

    // A drag of the quality slider: one event, and the edit follows quietly.
    auto* slider = Find<SSliderBar>(kQuality.slider);
    // The value is set and the event fired by hand, as a drag would do. sliderEvents then counts
    // only this event.
    slider->SetValue(64);
    SOUI::EventSliderPos pos(slider);
    pos.nPos = 64;
    slider->FireEvent(pos);
    EXPECT_EQ(Param().m_quality, 64);
    EXPECT_EQ(Find<SCtrlEditEx>(kQuality.edit)->GetText(), L"64");
    EXPECT_EQ(sliderEvents, 1);
    EXPECT_EQ(editChanges, 0);
}

// A command on the frame must move focus into the edit it surrounds.
TEST_F(ConvertPageTest, AClickOnAnEditsFrameFocusesTheEdit)
{
    for (const NumberNames* option : {&kSize, &kQuality}) {
        Click(option->frame);
        EXPECT_TRUE(Find(option->edit)->IsFocused()) << option->frame;
    }
}

// The rows match GetOutputFormats in order, with each format's id as the row data, and JPG is
// preselected. A selection event writes both name and id. An index equal to formats.size() is past
// the last row and changes nothing.
TEST_F(ConvertPageTest, TheFormatComboListsTheOutputFormatsAndWritesTheChoice)
{
    auto* combo = Find<SComboSearch>(R::name::cbx_s_format);
    const std::vector<CImgFormat> formats = GetOutputFormats();
    ASSERT_EQ(combo->GetCount(), static_cast<int>(formats.size()));
    for (int i = 0; i < combo->GetCount(); ++i) {
        EXPECT_EQ(combo->GetLBText(i), formats[i].name);
        EXPECT_EQ(combo->GetListBox()->GetItemData(i), formats[i].id);
    }
    EXPECT_EQ(combo->GetCurSel(), IndexOfFormat(L"JPG")) << "the record's default";

    const int png = IndexOfFormat(L"PNG");
    ASSERT_GE(png, 0);
    SOUI::EventCBSeSelChange evt(combo);
    evt.nIndex = png;
    combo->FireEvent(evt);
    EXPECT_EQ(Param().m_formatName, L"PNG");
    EXPECT_EQ(Param().m_formatId, formats[png].id);

    // Out of the list: nothing changes.
    evt.nIndex = static_cast<int>(formats.size());
    combo->FireEvent(evt);
    EXPECT_EQ(Param().m_formatName, L"PNG");
}

TEST_F(ConvertPageTest, OnlyTheFirstUpdateSelectsTheRecordsFormatByItsExactName)
{
    // A new page, as at start-up, with a format stored in another case.
    part->SetHandler(nullptr);
    // The page is rebuilt in SetUp's binding order, so the next UpdateUI is the first one of the
    // new page.
    wnd->RemoveAllParts();
    page.reset();
    part->SetAttribute(L"src", R::layout::PAGE_IMGCONVERT, false);
    page = std::make_unique<TestPage>(wnd.get(), part);
    page->SetParam(&ctrl->Param());
    part->SetHandler(page.get());
    page->SetAdapter(ctrl->ImgModule().GetAdapter());
    auto* combo = Find<SComboSearch>(R::name::cbx_s_format);

    Param().m_formatName = L"png";
    page->UpdateUI();
    // "png" does not equal the row text "PNG", so nothing is selected.
    EXPECT_EQ(combo->GetCurSel(), -1) << "the comparison is exact";

    Param().m_formatName = L"GIF";
    page->UpdateUI();
    EXPECT_EQ(combo->GetCurSel(), -1) << "later updates keep the combo's own selection";
}

// SetCurSel writes both the dpi and its label. UpdateUI selects the row whose dpi equals the
// record's, and 123 matches no row.
TEST_F(ConvertPageTest, TheDpiComboWritesValueAndLabelAndShowsTheRecord)
{
    auto* combo = Find<SComboBoxEx>(R::name::cbx_s_Dpi);
    const std::vector<CDpiChoice>& choices = GetDpiChoices();
    ASSERT_EQ(combo->GetCount(), static_cast<int>(choices.size()));
    EXPECT_EQ(combo->GetLBText(0), choices[0].label);

    const int last = static_cast<int>(choices.size()) - 1;
    combo->SetCurSel(last);
    EXPECT_EQ(Param().m_dpi, choices[last].dpi);
    EXPECT_EQ(Param().m_dpiLabel, choices[last].label);

    Param().m_dpi = choices[1].dpi;
    page->UpdateUI();
    EXPECT_EQ(combo->GetCurSel(), 1);
    Param().m_dpi = 123;
    page->UpdateUI();
    EXPECT_EQ(combo->GetCurSel(), -1) << "a value without a choice selects nothing";
}

TEST_F(ConvertPageTest, TheOutputFolderComboFollowsTheRecordThroughEveryChoice)
{
    auto* combo = Find<SComboBoxEx>(R::name::cbx_s_outdir);
    SOUI::SWindow* openDir = Find(R::name::btn_oepn_dir);
    // In folder mode the rows are folder, source, custom; row 0 is selected and the open button is
    // shown.
    Param().m_outputMode = OUTPUT_MODE_FOLDER;
    Param().SetOutDir(data.W("out"));
    page->UpdateUI();
    const std::wstring folder = Param().GetOutDir(false);
    EXPECT_EQ(Items(combo), (std::vector<std::wstring>{folder, OUTDIR_ITEM_SOURCE, OUTDIR_ITEM_CUSTOM}));
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_TRUE(openDir->IsVisible());

    // "Same as source folder".
    combo->SetCurSel(1);
    EXPECT_EQ(Param().m_outputMode, OUTPUT_MODE_BESIDE_SOURCE);
    EXPECT_EQ(Items(combo), (std::vector<std::wstring>{OUTDIR_ITEM_SOURCE, OUTDIR_ITEM_CUSTOM}));
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_FALSE(openDir->IsVisible());

    // "Customize", cancelled: the record and the combo stay.
    shell.folder.clear();
    // With two rows, index 1 is now the custom choice, which runs the chooser. An empty
    // shell.folder makes it a cancel.
    combo->SetCurSel(1);
    EXPECT_EQ(shell.chooserRuns, 1);
    EXPECT_EQ(Param().m_outputMode, OUTPUT_MODE_BESIDE_SOURCE);
    EXPECT_EQ(Items(combo), (std::vector<std::wstring>{OUTDIR_ITEM_SOURCE, OUTDIR_ITEM_CUSTOM}));
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_FALSE(openDir->IsVisible());

    // "Customize", a folder chosen: it becomes the first item and the text.
    shell.folder = data.W("picked");
    combo->SetCurSel(1);
    EXPECT_EQ(shell.chooserRuns, 2);
    EXPECT_EQ(Param().m_outputMode, OUTPUT_MODE_FOLDER);
    const std::wstring picked = Param().GetOutDir(false);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(picked.rfind(data.W("picked"), 0), 0u) << "starts with the chosen folder";
    EXPECT_EQ(Items(combo), (std::vector<std::wstring>{picked, OUTDIR_ITEM_SOURCE, OUTDIR_ITEM_CUSTOM}));
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_EQ(combo->GetLBText(combo->GetCurSel()), picked);
    EXPECT_TRUE(openDir->IsVisible());

    // The folder item itself: nothing but a refresh.
    combo->SetCurSel(0);
    EXPECT_EQ(Param().m_outputMode, OUTPUT_MODE_FOLDER);
    EXPECT_EQ(combo->GetCount(), 3);
}

// The clear button shows only while the search text is non-empty, and clicking it empties the
// text.
TEST_F(ConvertPageTest, TheSearchClearButtonShowsWhileTheSearchHoldsText)
{
    auto* combo = Find<SComboSearch>(R::name::cbx_s_format);
    SOUI::SSearchEdit* search = combo->GetSearchEdit();
    ASSERT_NE(search, nullptr);
    SOUI::SWindow* clear = search->FindChildByName(R::name::search_clear);
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(clear->IsVisible());
    search->SetText(L"pn");
    EXPECT_TRUE(clear->IsVisible());
    clear->FireCommand();
    EXPECT_TRUE(search->GetText().empty());
    EXPECT_FALSE(clear->IsVisible());
}

TEST_F(ConvertPageTest, TheOptionGroupsFollowTheirNeighbours)
{
    Paint();
    const SOUI::CRect format = Find(R::name::cbx_s_format)->GetWindowRect();
    const SOUI::CRect size = Find(R::name::resolution_part)->GetWindowRect();
    const SOUI::CRect quality = Find(R::name::quality_part)->GetWindowRect();
    // There are 30 px gaps between the format, size and quality groups. The folder group shares
    // the DPI combo's top and starts at least 40 px to its right.
    EXPECT_EQ(size.left, format.right + 30);
    EXPECT_EQ(size.top, format.top);
    EXPECT_EQ(quality.left, size.right + 30);
    EXPECT_EQ(quality.top, size.top);
    const SOUI::CRect slider = Find(R::name::sbar_resolution)->GetWindowRect();
    EXPECT_EQ(slider.top - size.top, size.bottom - slider.bottom) << "the slider is centred in its group";
    const SOUI::CRect dpi = Find(R::name::cbx_s_Dpi)->GetWindowRect();
    const SOUI::CRect dir = Find(R::name::dir_part)->GetWindowRect();
    EXPECT_EQ(dir.top, dpi.top) << "the folder group sits on the DPI combo's line";
    EXPECT_GE(dir.left, dpi.right + 40);
}

// While a batch runs its files keep the options they were started with: a
// change of any option is refused with the controller's busy tip and the
// page shows the record again; the option lists do not even open.
TEST_F(ConvertPageTest, OptionsAreRefusedWithTheBusyTipWhileABatchRuns)
{
    Paint();
    auto* format = Find<SComboSearch>(R::name::cbx_s_format);
    auto* quality = Find<SSliderBar>(kQuality.slider);
    Param().m_quality = 80;
    page->UpdateUI();
    // A copy of the record, kept to compare against after every attempt.
    const CImgParam before = Param();

    ctrl->Add(BLL_FLAG_BATCH_RUNNING);
    struct Attempt {
        const char* what;
        std::function<void()> act;
    };
    // The attempts run in order on one page. Tips are cleared before each attempt, so the count is
    // per attempt.
    const Attempt attempts[] = {
        {"opening the format list", [&] { EXPECT_FALSE(format->DropDown()); }},
        {"opening the DPI list", [&] { EXPECT_FALSE(Find<SComboBoxEx>(R::name::cbx_s_Dpi)->DropDown()); }},
        {"opening the folder list", [&] { EXPECT_FALSE(Find<SComboBoxEx>(R::name::cbx_s_outdir)->DropDown()); }},
        {"a format chosen with the arrow keys",
         [&] {
             format->SetFocus();
             backend->InjectKey(VK_DOWN);
             // PumpInput sends the key through the loop's filters, as the program would.
             PumpInput();
         }},
        {"the quality slider moved with the arrow keys",
         [&] {
             quality->SetFocus();
             backend->InjectKey(VK_LEFT);
             PumpInput();
         }},
        {"a step button", [&] { Click(kQuality.up); }},
    };
    for (const Attempt& a : attempts) {
        engineUi.tips.clear();
        a.act();
        EXPECT_EQ(engineUi.tips.size(), 1u) << a.what << ": one busy tip for one refused action";
        EXPECT_FALSE(format->IsDroppedDown()) << a.what;
        EXPECT_EQ(Param().m_formatName, before.m_formatName) << a.what;
        EXPECT_EQ(Param().m_quality, before.m_quality) << a.what;
        EXPECT_EQ(format->GetCurSel(), IndexOfFormat(before.m_formatName)) << a.what << ": the record's format shown";
        EXPECT_EQ(quality->GetValue(), 80) << a.what << ": the record's quality shown";
    }

    // Once the flag is cleared, a step moves quality from 80 to 81, and the list opens and closes
    // without a tip.
    ctrl->Remove(BLL_FLAG_BATCH_RUNNING);
    engineUi.tips.clear();
    Click(kQuality.up);
    EXPECT_EQ(Param().m_quality, 81) << "taken again once the batch is over";
    ASSERT_TRUE(format->DropDown());
    format->CloseUp();
    EXPECT_TRUE(engineUi.tips.empty());
}

// The output folder field takes the rest of its row: wider in a wider window,
// with the open button still after it.
TEST_F(ConvertPageTest, TheOutputFolderFieldWidensWithTheWindow)
{
    Paint();
    auto* dir = Find(R::name::cbx_s_outdir);
    auto* open = Find(R::name::btn_oepn_dir);
    // Folder mode, so the open button takes its place after the field.
    Param().m_outputMode = OUTPUT_MODE_FOLDER;
    page->UpdateUI();
    Paint();
    const int narrow = dir->GetWindowRect().Width();
    EXPECT_GE(narrow, 338) << "never narrower than the layout's field";
    const SOUI::CRect window = wnd->GetWindowRect();
    // The window grows 600 px wider and 200 px taller. The field must take all 600 px, and the
    // open button stays 6 px after it.
    wnd->SetWindowPos(SOUI::CRect(window.left, window.top, window.right + 600, window.bottom + 200));
    Paint();
    EXPECT_EQ(dir->GetWindowRect().Width(), narrow + 600);
    EXPECT_EQ(open->GetWindowRect().left, dir->GetWindowRect().right + 6);
}

TEST_F(SpinFieldTest, ValueUnitAndArrowsReadAsAnActiveField)
{
    Paint();
    SOUI::SBitmap* frame = backend->GetFrame(wnd->m_hWnd);
    ASSERT_NE(frame, nullptr);
    for (const NumberNames* s : {&kSize, &kQuality}) {
        SCOPED_TRACE(std::wstring(s->edit));
        auto* edit = Find<SCtrlEditEx>(s->edit);
        // The text colour must be the main colour, and the darkest drawn pixel must be within 12
        // of it per channel.
        EXPECT_EQ(edit->GetTextColor(0), kMainText) << "the value is not drawn as disabled grey";
        // The darkest pixel of the drawn value is the main text colour.
        const SOUI::CRect r = edit->GetWindowRect();
        // Starts from white; the darkest pixel is tracked by its green channel.
        COLORREF darkest = SOUI::RGBA(255, 255, 255, 255);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (const COLORREF c = frame->GetPixel(x, y); SOUI::GetGValue(c) < SOUI::GetGValue(darkest))
                    darkest = c;
        EXPECT_TRUE(Near(darkest, kMainText, 12)) << std::hex << darkest;

        SOUI::SWindow* unit = UnitText(Find(s->frame));
        ASSERT_NE(unit, nullptr);
        // The "%" lies between the edit's right edge and the up arrow's left edge.
        EXPECT_LE(unit->GetWindowRect().right, Find(s->up)->GetWindowRect().left) << "the arrows cover the %";
        EXPECT_LE(r.right, unit->GetWindowRect().left) << "the value runs into the %";
    }
}

TEST_F(SpinFieldTest, TheFocusedFieldShowsItsRingAndEnterMovesTheSlider)
{
    for (const NumberNames* s : {&kSize, &kQuality}) {
        SCOPED_TRACE(std::wstring(s->edit));
        SOUI::SWindow* frame = Find(s->frame);
        auto* edit = Find<SCtrlEditEx>(s->edit);
        // The idle border must not be near the accent colour.
        const COLORREF idle = FrameBorder(frame);
        EXPECT_FALSE(Near(idle, kAccent, 40)) << "a ring without focus";

        const int valueStart = FirstDarkColumn(edit->GetWindowRect());

        // A real click and pump must focus the edit and turn the border to the accent. An
        // unchanged first dark column shows the value did not scroll.
        backend->InjectClick(wnd->m_hWnd, edit->GetWindowRect().CenterPoint());
        PumpInput();
        ASSERT_TRUE(edit->IsFocused());
        EXPECT_TRUE(Near(FrameBorder(frame), kAccent, 40)) << "no focus ring while editing";
        EXPECT_EQ(FirstDarkColumn(edit->GetWindowRect()), valueStart) << "the focused value scrolls, cut";
        // The widest value and the caret after it fit inside the edit's 3 px insets, so nothing scrolls.
        const int widest = static_cast<int>(SOUI::MeasureTextExtent(L"200", edit->GetFont(), edit->GetScale()).cx);
        // The widest value "200", plus 1 px for the caret, must fit inside the client width less 3
        // px on each side.
        EXPECT_LE(widest + 1, edit->GetClientRect().Width() - 2 * 3) << "the value does not fit its box";

        // The text is emptied so the typed characters form "42" alone. Enter must then store 42,
        // move the slider, and take the ring away.
        edit->SetText(L"");
        for (wchar_t ch : std::wstring(L"42"))
            backend->InjectChar(ch);
        backend->InjectKey(VK_RETURN);
        PumpInput();
        EXPECT_EQ(Param().*s->field, 42);
        EXPECT_EQ(Find<SSliderBar>(s->slider)->GetValue(), 42) << "Enter did not reach the slider";
        EXPECT_FALSE(Near(FrameBorder(frame), kAccent, 40)) << "the ring stayed after editing ended";
    }
}
