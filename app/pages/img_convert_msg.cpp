#include "pages/img_convert_msg.h"

#include <cwctype>

#include "adapters/row_tooltip.h"
#include "controller/bll_main.h"
#include "job/task_result.h"
#include "pages/drop_target.h"
#include "params/img_param.h"
#include "res/names.h"
#include "shell/shell_messages.h"
#include "soui/controls/basic_controls.h"
#include "soui/controls/slider.h"
#include "tables/format_table.h"
#include "task/task_pool.h"
#include "uikit/combo_search.h"
#include "uikit/ctrl_edit_ex.h"
#include "uikit/mclistview_ex.h"
#include "uikit/uikit_events.h"

namespace {

// The number a user typed: its leading decimal digits, 0 when there are none.
// Large values saturate; the option's range is applied afterwards.
int LeadingNumber(const std::wstring& text)
{
    long long value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            break;
        value = std::min<long long>(value * 10 + (c - L'0'), 1000000);
    }
    return static_cast<int>(value);
}

// The step a "+1" or "-1" button carries in its user data.
int StepOf(const SOUI::SWindow* button) { return static_cast<int>(static_cast<std::intptr_t>(button->GetUserData())); }

void SubscribeCommand(SOUI::SWindow* w, std::function<void()> action)
{
    if (w == nullptr)
        return;
    w->SubscribeEvent(SOUI::EventCmd::EventID, [action = std::move(action)](SOUI::EventArgs*) {
        action();
        return true;
    });
}

} // namespace

void CImgConvertMsg::OnPartInit()
{
    if (m_initialised)
        return;
    if (m_main != nullptr)
        m_hWnd = m_main->m_hWnd;
    InitControls();
    if (m_listView != nullptr)
        CDropTarget::Register(m_listView->GetContainer(), m_listView->GetSwnd(), this);
    if (m_partWnd != nullptr)
        AttachHintTips();
    for (NumberOption* option : {&m_size, &m_quality}) {
        if (option->up != nullptr)
            option->up->SetUserData(static_cast<ULONG_PTR>(1));
        if (option->down != nullptr)
            option->down->SetUserData(static_cast<ULONG_PTR>(static_cast<std::intptr_t>(-1)));
    }
    SubscribeEvents();
    m_initialised = true;
}

void CImgConvertMsg::AttachHintTips()
{
    // The hints show in the controller's image tooltip window.
    for (const wchar_t* name : {R::name::tip_quality, R::name::tip_resolution, R::name::tip_Dpi})
        AttachRowTooltip(m_partWnd->FindChildByName(name));
}

void CImgConvertMsg::SubscribeEvents()
{
    SubscribeCommand(m_btnAddFile, [] { Ctrl().AddFiles(); });
    SubscribeCommand(m_btnAddDir, [] { Ctrl().AddFolder(); });
    SubscribeCommand(m_btnClear, [] { Ctrl().ClearFiles(); });
    SubscribeCommand(m_btnOpenDir, [this] { Ctrl().OpenOutputDir(m_hWnd); });
    SubscribeCommand(m_btnStart, [] { Ctrl().StartOrStopAll(); });

    // The option lists do not open while a batch runs.
    for (SOUI::SComboBase* combo :
         {static_cast<SOUI::SComboBase*>(m_cbxFormat), static_cast<SOUI::SComboBase*>(m_cbxDpi),
          static_cast<SOUI::SComboBase*>(m_cbxOutDir)}) {
        if (combo == nullptr)
            continue;
        combo->SubscribeEvent(SOUI::EventCBDropdown::EventID, [this](SOUI::EventArgs* e) {
            static_cast<SOUI::EventCBDropdown*>(e)->bCancel = RefusedWhileBusy();
            return true;
        });
    }
    if (m_cbxFormat != nullptr) {
        m_cbxFormat->SubscribeEvent(SOUI::EventCBSeSelChange::EventID, [this](SOUI::EventArgs* e) {
            OnFormatChosen(static_cast<SOUI::EventCBSeSelChange*>(e)->nIndex);
            return true;
        });
        SOUI::SSearchEdit* search = m_cbxFormat->GetSearchEdit();
        SubscribeCommand(m_searchClear, [search] {
            if (search != nullptr)
                search->SetWindowText(L"");
        });
        if (search != nullptr) {
            search->SubscribeEvent(SOUI::EventRENotify::EventID, [this, search](SOUI::EventArgs*) {
                if (m_searchClear != nullptr)
                    m_searchClear->SetVisible(!search->GetText().empty());
                // Unclaimed: the combo filters its list on the same change.
                return false;
            });
        }
    }
    SubscribeNumberOption(m_size);
    SubscribeNumberOption(m_quality);
    if (m_cbxDpi != nullptr) {
        m_cbxDpi->SubscribeEvent(SOUI::EventCBSelChange::EventID, [this](SOUI::EventArgs* e) {
            OnDpiChosen(static_cast<SOUI::EventCBSelChange*>(e)->nCurSel);
            return true;
        });
    }
    if (m_cbxOutDir != nullptr) {
        m_cbxOutDir->SubscribeEvent(SOUI::EventCBSelChange::EventID, [this](SOUI::EventArgs* e) {
            OnOutDirChosen(static_cast<SOUI::EventCBSelChange*>(e)->nCurSel);
            return true;
        });
    }
}

void CImgConvertMsg::SubscribeNumberOption(NumberOption& option)
{
    if (option.slider != nullptr) {
        option.slider->SubscribeEvent(SOUI::EventSliderPos::EventID, [this, &option](SOUI::EventArgs* e) {
            if (RefusedWhileBusy()) {
                // The tip took the mouse: the drag it interrupted ends here.
                option.slider->SSendMessage(WM_LBUTTONUP);
                return true;
            }
            if (m_param != nullptr) {
                m_param->*option.field = static_cast<SOUI::EventSliderPos*>(e)->nPos;
                UpdateUI();
            }
            return true;
        });
    }
    if (option.edit != nullptr) {
        option.edit->SubscribeEvent(SOUI::SEvtEditStateChanged::EventID, [this, &option](SOUI::EventArgs* e) {
            OnNumberEditEnd(option, e);
            return true;
        });
    }
    for (SOUI::SImageButton* step : {option.up, option.down}) {
        SubscribeCommand(step, [this, &option, step] {
            if (!RefusedWhileBusy() && m_param != nullptr) {
                m_param->*option.field += StepOf(step);
                UpdateUI();
            }
        });
    }
    SOUI::SCtrlEditEx* edit = option.edit;
    SubscribeCommand(option.frame, [edit] {
        if (edit != nullptr)
            edit->SetFocus();
    });
}

void CImgConvertMsg::OnNumberEditEnd(NumberOption& option, SOUI::EventArgs* evt)
{
    const bool editing = static_cast<SOUI::SEvtEditStateChanged*>(evt)->bEditing;
    // The frame round the small edit shows its focus ring (the pushed look) while it is edited.
    if (option.frame != nullptr)
        option.frame->ModifyState(editing ? SOUI::WndState_PushDown : 0, editing ? 0 : SOUI::WndState_PushDown, true);
    // Editing begins with the focus; only its end (focus gone, or Enter) takes the typed value.
    if (editing || m_param == nullptr || RefusedWhileBusy())
        return;
    m_param->*option.field = LeadingNumber(option.edit->GetText());
    UpdateUI();
}

void CImgConvertMsg::OnFormatChosen(int index)
{
    const std::vector<CImgFormat> formats = GetOutputFormats();
    if (m_param == nullptr || index < 0 || index >= static_cast<int>(formats.size()) || RefusedWhileBusy())
        return;
    m_param->m_formatName = formats[index].name;
    m_param->m_formatId = formats[index].id;
    UpdateUI();
}

void CImgConvertMsg::OnDpiChosen(int index)
{
    const std::vector<CDpiChoice>& choices = GetDpiChoices();
    if (m_param == nullptr || index < 0 || index >= static_cast<int>(choices.size()) || RefusedWhileBusy())
        return;
    m_param->m_dpi = choices[index].dpi;
    m_param->m_dpiLabel = choices[index].label;
    UpdateUI();
}

void CImgConvertMsg::OnOutDirChosen(int index)
{
    if (m_param == nullptr || m_cbxOutDir == nullptr || RefusedWhileBusy())
        return;
    const std::wstring item = m_cbxOutDir->GetLBText(index);
    if (item == OUTDIR_ITEM_SOURCE) {
        m_param->m_outputMode = OUTPUT_MODE_BESIDE_SOURCE;
    } else if (item == OUTDIR_ITEM_CUSTOM) {
        // The controller refreshes the current page after the chooser.
        if (Ctrl().ChooseOutDir() == 1)
            m_param->m_outputMode = OUTPUT_MODE_FOLDER;
    }
    UpdateUI();
}

bool CImgConvertMsg::RefusedWhileBusy()
{
    if (!Ctrl().CheckBusy())
        return false;
    // The format list keeps the user's choice otherwise: put the record's back.
    ShowRecordFormat();
    UpdateUI();
    return true;
}

LRESULT CImgConvertMsg::OnPartMessage(UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_IMG_REFRESH_PROGRESS:
        // The only redraw of the rows' progress and the overall bar in a batch.
        Ctrl().NotifyListChanged();
        UpdateProgress();
        break;
    case WM_IMG_CONVERT_RESULT: {
        // The worker waits in its send until this returns; the result is
        // taken from its hand-over slot and deleted here.
        const std::unique_ptr<CImgTaskResult> result = TakeTaskResult(wParam);
        Ctrl().OnConvertResult(result.get());
        break;
    }
    case WM_IMG_IMPORT_FILES:
        ImportFiles();
        break;
    case WM_TASK_ALL_DONE:
        Ctrl().OnBatchEnd();
        break;
    default:
        break;
    }
    return 0;
}

void CImgConvertMsg::OnPartTimer(UINT_PTR id)
{
    // The refresh goes out through the main window, which relays it back to
    // the current page: only this page acts on it.
    if (id == TIMER_IMG_REFRESH && m_hWnd != nullptr)
        SendMessageW(m_hWnd, WM_IMG_REFRESH_PROGRESS, 0, 0);
    // Other parts of the window may want the timer too.
    SOUI::ISCtrlPartHandler::OnPartTimer(id);
}

int CImgConvertMsg::OnDropFiles(const std::vector<std::wstring>& paths) { return DropFiles(paths); }
