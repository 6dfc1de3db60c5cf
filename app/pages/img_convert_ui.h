#pragma once
// The conversion page, view side: its controls, the options of the batch as
// the parameters record holds them, and the batch's overall progress.
// UpdateUI is the only place where option values reach the controls; it
// mutes each control while writing it, so the page's handlers run for user
// input only. UI thread only.

#include <memory>
#include <string>

#include "pages/img_part.h"

namespace SOUI {
class SWindow;
class SImageButton;
class SProgress;
class SSliderBar;
class SComboBoxEx;
class SComboSearch;
class SCtrlEditEx;
class SMCListViewEx;
} // namespace SOUI

class CBLLMain;

// The two fixed items of the output-folder combo; they are not translated.
inline constexpr const wchar_t* OUTDIR_ITEM_SOURCE = L"Same as source folder";
inline constexpr const wchar_t* OUTDIR_ITEM_CUSTOM = L"Customize";

// A numeric option shown by a slider, an edit and two step buttons.
struct NumberOption {
    SOUI::SSliderBar* slider = nullptr;
    SOUI::SCtrlEditEx* edit = nullptr;
    SOUI::SImageButton* up = nullptr;
    SOUI::SImageButton* down = nullptr;
    // The frame round the edit: a click on it focuses the edit.
    SOUI::SWindow* frame = nullptr;
    int max = 100;
    int CImgParam::*field = nullptr;
};

// What the overall progress display shows.
struct BatchFigures {
    int progress = 0;   // hundredths of a percent, 0..10000
    std::wstring count; // "finished/queued"
};

class CImgConvertUI : public CImgPart {
public:
    CImgConvertUI(SOUI::SDlgBaseWnd* main, SOUI::SCtrlPart* part);

    void UpdateUI() override;
    void SetAdapter(std::shared_ptr<CIAdapterData> list) override;
    void SetParam(CImgParam* param) override { m_param = param; }
    void UpdateStartButton(bool running) override;
    void UpdateProgress() override;

protected:
    // Finds the controls, fills the combos and places the option groups.
    void InitControls();
    void FillCombos();
    // The figures of the running batch, from the controller.
    virtual BatchFigures ReadBatchFigures() const;
    static CBLLMain& Ctrl();

    // Selects the record's output format in the format combo.
    void ShowRecordFormat();
    // Clamps the option into 1..max, writes it back and shows it.
    void ShowNumberOption(NumberOption& option);
    void ShowOutDir();

    SOUI::SImageButton* m_btnAddFile = nullptr;
    SOUI::SImageButton* m_btnAddDir = nullptr;
    SOUI::SImageButton* m_btnClear = nullptr;
    SOUI::SWindow* m_textFileNum = nullptr;
    SOUI::SMCListViewEx* m_listView = nullptr;
    SOUI::SProgress* m_progressAll = nullptr;
    SOUI::SWindow* m_progressNum = nullptr;
    SOUI::SWindow* m_countText = nullptr;
    SOUI::SComboSearch* m_cbxFormat = nullptr;
    SOUI::SImageButton* m_searchClear = nullptr;
    NumberOption m_size;
    NumberOption m_quality;
    SOUI::SComboBoxEx* m_cbxDpi = nullptr;
    SOUI::SComboBoxEx* m_cbxOutDir = nullptr;
    SOUI::SImageButton* m_btnOpenDir = nullptr;
    SOUI::SImageButton* m_btnStart = nullptr;
    int m_firstUpdate = 1;
    // The bound file list: its row count is shown, and the list view only
    // points at it.
    std::shared_ptr<CIAdapterData> m_adapter;
};
