/*
 * Routes a status icon's tip to the controller's image tooltip window. Both host objects are read
 * from window user data and checked by type before registering, so a missing or foreign window
 * registers nothing.
 */
#include "adapters/row_tooltip.h"

#include "controller/bll_main.h"
#include "uikit/dlg_base_wnd.h"
#include "uikit/mgr_tooltip.h"
#include "win/winapi.h"

namespace {

// The kit keeps a host window's object in the window's user data.
SOUI::SHostWnd* HostObjectOf(HWND hwnd)
{
    return hwnd != nullptr ? reinterpret_cast<SOUI::SHostWnd*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)) : nullptr;
}

} // namespace

void AttachRowTooltip(SOUI::SWindow* icon)
{
    if (icon == nullptr)
        return;
    auto* host = dynamic_cast<SOUI::SDlgBaseWnd*>(HostObjectOf(icon->GetHostHwnd()));
    auto* tip = dynamic_cast<SOUI::IToolTip*>(HostObjectOf(CBLLMain::GetInstance()->GetImageTooltip()));
    SOUI::SMgrTooltip* manager = host != nullptr ? host->GetMgrTooltip() : nullptr;
    if (manager != nullptr && tip != nullptr)
        manager->SetToolTip(icon, tip);
}
