/*
 * Replaces the pop-up's tooltip after a successful base creation and deletes it before the base's
 * destroy runs.
 */
#include "uikit/drop_down_wnd_ex_combo.h"

#include "uikit/host_base.h"

namespace SOUI {

int SDropDownWndEx_ComboBox::OnCreate()
{
    const int result = SDropDownWnd_ComboBox::OnCreate();
    if (result == 0 && m_replaceToolTip)
        m_tip = host_base::ReplaceToolTip(m_tip, GetMsgLoop());
    return result;
}

void SDropDownWndEx_ComboBox::OnDestroy()
{
    // m_tip is cleared only when it was a manager and so was deleted here.
    if (m_replaceToolTip && host_base::DropMgrTooltip(m_tip, GetMsgLoop()))
        m_tip = nullptr;
    SDropDownWnd_ComboBox::OnDestroy();
}

} // namespace SOUI
