// The edit's context menu.
#include "soui/app.h"
#include "soui/controls/edit.h"
#include "soui/desktop_services.h"
#include "soui/menu_ex.h"
#include "soui/sys_res.h"

namespace SOUI {

void SEdit::ShowContextMenu(CPoint pt)
{
    SApplication* app = SApplication::getSingletonPtr();
    if (app == nullptr || m_container == nullptr)
        return;
    SMenuEx menu;
    if (!menu.LoadMenu(app->GetSystemResources().GetEditMenu()))
        return;
    if (!IsFocused())
        SetFocus();
    const bool hasSel = GetSelEnd() > GetSelStart();
    const std::optional<std::wstring> clip = DesktopServices().GetClipboardText();
    menu.EnableMenuItem(EDITMENU_ID_CUT, hasSel && !m_readOnly);
    menu.EnableMenuItem(EDITMENU_ID_COPY, hasSel);
    menu.EnableMenuItem(EDITMENU_ID_PASTE, !m_readOnly && clip.has_value() && !clip->empty());
    menu.EnableMenuItem(EDITMENU_ID_SELALL, !m_content.empty());
    const CPoint at = m_container->ContainerToScreen(pt);
    // The id comes back here: sent to the host it could be taken for a command of its own.
    const SWND self = m_swnd;
    const UINT id = menu.TrackPopupMenu(TPM_RETURNCMD, at.x, at.y, GetHostHwnd(), m_scale);
    if (FindSwnd(self) != this)
        return; // the edit went while the menu was open
    switch (static_cast<int>(id)) {
    case EDITMENU_ID_CUT:
        Cut();
        break;
    case EDITMENU_ID_COPY:
        Copy();
        break;
    case EDITMENU_ID_PASTE:
        Paste();
        break;
    case EDITMENU_ID_SELALL:
        SetSel(0, -1);
        break;
    default:
        break;
    }
}

} // namespace SOUI
