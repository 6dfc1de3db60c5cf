/*
 * Builds and refreshes the conversion page's view. InitControls looks up the controls by name,
 * fills the three combos and repositions the option groups; UpdateUI then copies the parameters
 * record into the controls, writing each inside a MuteScope so the event side's handlers do not
 * take those writes for user input. ShowNumberOption drives both numeric options through one
 * NumberOption description, and UpdateProgress pulls the batch figures from the controller.
 */
#include "pages/img_convert_ui.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "controller/bll_main.h"
#include "params/img_param.h"
#include "res/names.h"
#include "shell/file_list.h"
#include "soui/controls/basic_controls.h"
#include "soui/controls/slider.h"
#include "tables/format_table.h"
#include "text/format.h"
#include "ui/tr_text.h"
#include "uikit/combo_search.h"
#include "uikit/ctrl_edit_ex.h"
#include "uikit/mclistview_ex.h"

namespace {

// Mutes the given controls for its lifetime (those muted already stay so).
class MuteScope {
public:
    // Skips null entries and controls that are already muted, so only those muted here are unmuted
    // on exit and an outer mute stays in force.
    MuteScope(std::initializer_list<SOUI::SWindow*> windows)
    {
        for (SOUI::SWindow* w : windows) {
            if (w != nullptr && !w->IsMuted()) {
                w->SetMute(true);
                m_muted.push_back(w);
            }
        }
    }
    ~MuteScope()
    {
        for (SOUI::SWindow* w : m_muted)
            w->SetMute(false);
    }
    MuteScope(const MuteScope&) = delete;
    MuteScope& operator=(const MuteScope&) = delete;

private:
    std::vector<SOUI::SWindow*> m_muted;
};

// Run-time places of the option groups: each follows its left neighbour.
struct GroupPlace {
    const wchar_t* name;
    const wchar_t* pos;
};
// Applied in this order once the controls are found; a name the layout lacks is skipped.
constexpr GroupPlace kGroupPlaces[] = {
    {R::name::resolution_part, L"[30,{0"},
    {R::name::sbar_resolution, L"[10,|0"},
    {R::name::quality_part, L"[30,{0"},
    {R::name::dir_part, L"[40,{0"},
};

// Index of the output format named exactly `name`, or -1.
int FindOutputFormat(const std::wstring& name)
{
    // The index is used as a combo index because FillCombos adds items from the same list in the
    // same order.
    const std::vector<CImgFormat> formats = GetOutputFormats();
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (formats[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

CImgConvertUI::CImgConvertUI(SOUI::SDlgBaseWnd* main, SOUI::SCtrlPart* part) : CImgPart(main, part)
{
    // The member pointers let ShowNumberOption and the handlers treat size and quality alike; max
    // is the top of the 1..max clamp, so size runs 1..200 and quality 1..100.
    m_size.max = 200;
    m_size.field = &CImgParam::m_resolution;
    m_quality.max = 100;
    m_quality.field = &CImgParam::m_quality;
}

// Dereferences the controller singleton, so it has to exist before any page code calls this.
CBLLMain& CImgConvertUI::Ctrl() { return *CBLLMain::GetInstance(); }

void CImgConvertUI::InitControls()
{
    // Without the part's window nothing is looked up and every control member stays null.
    if (m_partWnd == nullptr)
        return;
    SOUI::SCtrlPart& part = *m_partWnd;
    using SOUI::SImageButton;
    m_btnAddFile = part.FindChildByName2<SImageButton>(R::name::btn_add_file);
    m_btnAddDir = part.FindChildByName2<SImageButton>(R::name::btn_add_dir);
    m_btnClear = part.FindChildByName2<SImageButton>(R::name::btn_clear_file);
    m_textFileNum = part.FindChildByName(R::name::text_file_num);
    m_listView = part.FindChildByName2<SOUI::SMCListViewEx>(R::name::list_convert_view);
    m_progressAll = part.FindChildByName2<SOUI::SProgress>(R::name::pgrs_convert_all);
    m_progressNum = part.FindChildByName(R::name::pgrs_convert_all_num);
    m_countText = part.FindChildByName(R::name::tx_convert_all_file);
    m_cbxFormat = part.FindChildByName2<SOUI::SComboSearch>(R::name::cbx_s_format);
    // The clear button lives in the format combo's search edit, which is
    // not a child of the combo.
    if (m_cbxFormat != nullptr && m_cbxFormat->GetSearchEdit() != nullptr)
        m_searchClear = m_cbxFormat->GetSearchEdit()->FindChildByName2<SImageButton>(R::name::search_clear);
    m_size.slider = part.FindChildByName2<SOUI::SSliderBar>(R::name::sbar_resolution);
    m_size.up = part.FindChildByName2<SImageButton>(R::name::btn_resolution_up);
    m_size.down = part.FindChildByName2<SImageButton>(R::name::btn_resolution_down);
    m_size.edit = part.FindChildByName2<SOUI::SCtrlEditEx>(R::name::edit_resolution);
    m_size.frame = part.FindChildByName(R::name::edit_resolution_fox);
    m_quality.slider = part.FindChildByName2<SOUI::SSliderBar>(R::name::sbar_quality);
    m_quality.up = part.FindChildByName2<SImageButton>(R::name::btn_quality_up);
    m_quality.down = part.FindChildByName2<SImageButton>(R::name::btn_quality_down);
    m_quality.edit = part.FindChildByName2<SOUI::SCtrlEditEx>(R::name::edit_quality);
    m_quality.frame = part.FindChildByName(R::name::edit_quality_fox);
    m_cbxDpi = part.FindChildByName2<SOUI::SComboBoxEx>(R::name::cbx_s_Dpi);
    m_cbxOutDir = part.FindChildByName2<SOUI::SComboBoxEx>(R::name::cbx_s_outdir);
    m_btnOpenDir = part.FindChildByName2<SImageButton>(R::name::btn_oepn_dir);
    m_btnStart = part.FindChildByName2<SImageButton>(R::name::btn_batch_start);

    FillCombos();
    for (const GroupPlace& place : kGroupPlaces) {
        if (SOUI::SWindow* w = part.FindChildByName(place.name))
            w->SetAttribute(L"pos", place.pos, false);
    }
}

void CImgConvertUI::FillCombos()
{
    if (m_cbxFormat != nullptr && m_cbxFormat->GetListBox() != nullptr) {
        // Each item carries the format's id, or below the DPI value, as its data; the first entry
        // stays selected until UpdateUI shows the record's choice.
        for (const CImgFormat& format : GetOutputFormats())
            m_cbxFormat->GetListBox()->AddString(format.name, 0, format.id);
        m_cbxFormat->SetCurSel(0);
    }
    if (m_cbxDpi != nullptr && m_cbxDpi->GetListBox() != nullptr) {
        for (const CDpiChoice& choice : GetDpiChoices())
            m_cbxDpi->GetListBox()->AddString(choice.label, 0, choice.dpi);
        m_cbxDpi->SetCurSel(0);
    }
    // Only the two fixed items; ShowOutDir later puts the chosen folder in front of them.
    if (m_cbxOutDir != nullptr && m_cbxOutDir->GetListBox() != nullptr) {
        m_cbxOutDir->GetListBox()->AddString(OUTDIR_ITEM_SOURCE);
        m_cbxOutDir->GetListBox()->AddString(OUTDIR_ITEM_CUSTOM);
    }
}

void CImgConvertUI::SetAdapter(std::shared_ptr<CIAdapterData> list)
{
    m_adapter = std::move(list);
    // The page keeps ownership through the shared pointer; the view gets a raw pointer, null when
    // the list is not an IMcAdapterEx.
    if (m_listView != nullptr)
        m_listView->SetAdapter(dynamic_cast<SOUI::IMcAdapterEx*>(m_adapter.get()));
}

void CImgConvertUI::UpdateUI()
{
    if (m_param == nullptr)
        return;
    if (m_textFileNum != nullptr) {
        // With no list bound the count reads 0.
        const int rows = m_adapter ? static_cast<int>(m_adapter->items.Size()) : 0;
        m_textFileNum->SetWindowText(FormatWString(TrText(L"源图片文件（%d个）").c_str(), rows));
    }
    // The format combo follows the record only on the first update; later updates keep what the
    // user picked, and RefusedWhileBusy calls ShowRecordFormat itself.
    if (m_firstUpdate != 0 && m_cbxFormat != nullptr) {
        ShowRecordFormat();
        m_firstUpdate = 0;
    }
    ShowNumberOption(m_size);
    ShowNumberOption(m_quality);
    if (m_cbxDpi != nullptr) {
        MuteScope mute{m_cbxDpi};
        m_cbxDpi->SetCurSel(FindDpiChoiceIndex(m_param->m_dpi));
    }
    ShowOutDir();
}

void CImgConvertUI::ShowRecordFormat()
{
    if (m_param == nullptr || m_cbxFormat == nullptr)
        return;
    MuteScope mute{m_cbxFormat};
    // A name that matches no format passes -1.
    m_cbxFormat->SetCurSel(FindOutputFormat(m_param->m_formatName));
}

void CImgConvertUI::ShowNumberOption(NumberOption& option)
{
    // A reference, so the clamp writes back into the record: a typed 500 for size becomes 200, and
    // a typed 0 becomes 1, in both the record and the controls.
    int& value = m_param->*option.field;
    value = std::clamp(value, 1, option.max);
    MuteScope mute{option.slider, option.edit};
    if (option.slider != nullptr)
        option.slider->SetValue(value);
    if (option.edit != nullptr)
        option.edit->SetWindowText(std::to_wstring(value));
    // At a bound the step that would leave the range is disabled: quality 100 disables up, quality
    // 1 disables down.
    if (option.up != nullptr)
        option.up->EnableWindow(value != option.max);
    if (option.down != nullptr)
        option.down->EnableWindow(value != 1);
}

void CImgConvertUI::ShowOutDir()
{
    const bool besideSource = m_param->m_outputMode == OUTPUT_MODE_BESIDE_SOURCE;
    if (m_cbxOutDir != nullptr && m_cbxOutDir->GetListBox() != nullptr) {
        MuteScope mute{m_cbxOutDir};
        SOUI::SListBoxEx& list = *m_cbxOutDir->GetListBox();
        // With more than the two fixed items, index 0 is the folder path inserted last time;
        // removing it keeps at most one path in the list.
        if (list.GetCount() > 2)
            list.DeleteString(0);
        if (!besideSource)
            list.InsertString(0, m_param->GetOutDir(false));
        // Index 0 is the folder path in folder mode and the "Same as source folder" item
        // otherwise, for example [path, Source, Custom] against [Source, Custom].
        m_cbxOutDir->SetCurSel(0);
        m_cbxOutDir->Invalidate();
    }
    if (m_btnOpenDir != nullptr)
        m_btnOpenDir->SetVisible(!besideSource);
}

void CImgConvertUI::UpdateStartButton(bool running)
{
    if (m_btnStart != nullptr)
        m_btnStart->SetWindowText(running ? L"停止转换" : L"开始转换");
}

BatchFigures CImgConvertUI::ReadBatchFigures() const { return {Ctrl().GetTotalProgress(), Ctrl().GetCountText()}; }

void CImgConvertUI::UpdateProgress()
{
    const BatchFigures figures = ReadBatchFigures();
    if (m_progressAll != nullptr)
        m_progressAll->SetValue(figures.progress);
    // Progress is in hundredths of a percent, so 4567 shows as 45%, truncated by the integer
    // division.
    if (m_progressNum != nullptr)
        m_progressNum->SetWindowText(FormatWString(L"%d", figures.progress / 100) + L"%");
    if (m_countText != nullptr) {
        m_countText->SetWindowText(figures.count);
        // The text "0/0", nothing queued, hides the count.
        m_countText->SetVisible(figures.count != L"0/0");
    }
}
