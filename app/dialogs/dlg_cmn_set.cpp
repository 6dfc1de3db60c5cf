/*
 * Fills the controls from the parameters when the dialog initialises and writes them back only in
 * Apply, which only the OK button calls. The close and No buttons end with their own codes and
 * leave the parameters untouched.
 */
#include "dialogs/dlg_cmn_set.h"

#include "params/img_param.h"
#include "res/names.h"
#include "res/resource_names.h"
#include "soui/controls/basic_controls.h"
#include "soui/events.h"
#include "ui/engine_ui.h"
#include "uikit/combo_box_ex.h"

using namespace SOUI;

SDlgCmnSet::SDlgCmnSet(CImgParam& param, int hardwareThreads)
    : SDlgBase(R::layout::XML_CMNSET), m_param(param), m_hardwareThreads(hardwareThreads)
{
}

bool SDlgCmnSet::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (msg == WM_INITDIALOG)
        OnInitDialog();
    return SDlgBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
}

void SDlgCmnSet::OnInitDialog()
{
    m_threads = FindChildByName2<SComboBoxEx>(R::name::cbx_s_thread);
    m_subfolder = FindChildByName2<SCheckBox>(R::name::check_create_dir);
    if (m_threads != nullptr && m_threads->GetListBox() != nullptr) {
        // Filling and preselecting are no choice of the user's.
        m_threads->SetMute(true);
        m_threads->ResetContent();
        // Offers 1 up to half the hardware threads: 8 threads list "1" to "4", and fewer than 2
        // list nothing.
        for (int n = 1; n <= m_hardwareThreads / 2; ++n)
            m_threads->GetListBox()->AddString(std::to_wstring(n), -1);
        // The stored count maps to the entry at index count minus one, so a count of 3 selects "3"
        // at index 2.
        m_threads->SetCurSel(m_param.m_threadCount - 1);
        m_threads->SetMute(false);
    }
    if (m_subfolder != nullptr) {
        m_subfolder->SetMute(true);
        m_subfolder->SetCheck(m_param.m_subfolder);
        m_subfolder->SetMute(false);
    }
}

void SDlgCmnSet::Apply()
{
    if (m_subfolder != nullptr)
        m_param.m_subfolder = m_subfolder->IsChecked();
    // A stored count the list does not offer (another machine's settings)
    // selects nothing; the user's setting stays rather than becoming 0.
    const int sel = m_threads != nullptr ? m_threads->GetCurSel() : -1;
    if (sel >= 0)
        m_param.m_threadCount = sel + 1;
}

bool SDlgCmnSet::OnEvent(EventArgs& evt)
{
    if (evt.id == EventCmd::EventID) {
        if (evt.nameFrom == R::name::btn_close) {
            EndDialog(TIP_END_CLOSE);
            return true;
        }
        if (evt.nameFrom == R::name::btn_no) {
            EndDialog(TIP_END_CANCEL);
            return true;
        }
        if (evt.nameFrom == R::name::btn_ok) {
            EndDialog(TIP_END_OK);
            Apply();
            return true;
        }
    }
    return SDlgBase::OnEvent(evt);
}
