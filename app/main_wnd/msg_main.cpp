#include "main_wnd/msg_main.h"

#include "base/tip_end.h"
#include "caption/part_caption_ovs.h"
#include "controller/bll_main.h"
#include "dialogs/run_dialogs.h"
#include "dispatch/main_thread_dispatcher.h"
#include "main_wnd/dlg_modal.h"
#include "res/names.h"
#include "shell/shell_messages.h"
#include "soui/app.h"
#include "soui/events.h"
#include "ui/tr_text.h"
#include "uikit/dlg_tip.h"
#include "uikit/mgr_modal_stack.h"
#include "uikit/mgr_tooltip.h"
#include "win/winapi.h"

namespace {

inline constexpr UINT REFRESH_INTERVAL_MS = 400;
// The preferences item of the title bar's menu.
inline constexpr UINT ID_MENU_SETTINGS = 7;
// The root's look in the main layout: a card in a soft shadow with a margin
// for it, and, maximised, a plain square that fills the work area.
inline constexpr const wchar_t* kShadowSkin = L"skin_main_shadow";
inline constexpr const wchar_t* kShadowMargin = L"10,10,10,10";
inline constexpr const wchar_t* kMaximizedSkin = L"skin_main_maximized";
inline constexpr const wchar_t* kMaximizedMargin = L"0,0,0,0";

} // namespace

SMsgMain::SMsgMain() = default;

bool SMsgMain::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (msg) {
    case WM_CREATE:
        // The pages register their drop targets with the window's dispatcher.
        SOUI::RegisterDragDrop(hwnd, GetDropTarget());
        ::SetTimer(hwnd, TIMER_IMG_REFRESH, REFRESH_INTERVAL_MS, nullptr);
        break;
    case WM_DESTROY:
        SOUI::RevokeDragDrop(hwnd);
        break;
    case WM_INITDIALOG: {
        CMainThreadDispatcher::GetInstance().SetTargetWnd(hwnd);
        // The window takes the monitor's scale and size before the parts
        // start: the caption part may show it, and shown at its unscaled
        // size it would flash small and be drawn twice.
        const bool handled = SUiMain::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
        InitParts();
        m_initialised = true;
        return handled;
    }
    case WM_SHOW_MODAL_MASK:
        ShowOverlay();
        result = 0;
        return true;
    case WM_HIDE_MODAL_MASK:
        HideOverlay();
        result = 0;
        return true;
    case WM_CLOSE:
        OnClose();
        result = 0;
        return true;
    case WM_COMMAND:
        // Passed on as well: the title bar sees its own menu commands.
        if (HIWORD(wParam) == 0 && LOWORD(wParam) == ID_MENU_SETTINGS)
            OnSettings();
        break;
    case WM_SIZE:
        OnSize(wParam);
        break;
    default:
        // Everything else from WM_USER up (the imports, the refresh, the
        // conversions' results and the pools' ends) is relayed by the window
        // base to the title bar, the bottom bar and the current page.
        break;
    }
    return SUiMain::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
}

bool SMsgMain::OnEvent(SOUI::EventArgs& evt)
{
    if (evt.id != SOUI::EventCmd::EventID)
        return SUiMain::OnEvent(evt);
    const std::wstring& name = evt.nameFrom;
    if (name == R::name::btn_close)
        OnClose();
    else if (name == R::name::btn_min)
        SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    else if (name == R::name::btn_max)
        SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    else if (name == R::name::btn_restore)
        SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    else
        return SUiMain::OnEvent(evt);
    return true;
}

void SMsgMain::UpdateOverlay(bool visible)
{
    if (m_overlay == nullptr)
        return;
    if (visible && m_overlayCount == 1) {
        const SOUI::CRect rect = GetWindowRect();
        m_overlay->MoveWindow(rect.left, rect.top, rect.Width(), rect.Height());
        // A translucent layer over the window; where nothing blends windows,
        // the window draws it over its own content.
        m_overlay->ShowOverOwner(SW_SHOWNORMAL);
    } else if (!visible && m_overlayCount == 0) {
        m_overlay->ShowWindow(SW_HIDE);
    }
}

void SMsgMain::ShowOverlay()
{
    if (++m_overlayCount == 1)
        UpdateOverlay(true);
}

void SMsgMain::HideOverlay()
{
    // The controller asks for a hide at every batch end, shown or not.
    if (m_overlayCount == 0)
        return;
    if (--m_overlayCount == 0)
        UpdateOverlay(false);
}

void SMsgMain::OnSettings()
{
    CBLLMain* ctrl = CBLLMain::GetInstance();
    // A running batch keeps the options it started with: refused with the busy tip.
    if (ctrl->CheckBusy())
        return;
    const int code = m_runSettings ? m_runSettings(m_hWnd, ctrl->Param()) : RunSettingsDialog(m_hWnd, ctrl->Param());
    if (code == 1)
        ctrl->RefreshPage();
}

void SMsgMain::OnSize(WPARAM type)
{
    if (!m_initialised)
        return;
    if (type == SIZE_MAXIMIZED || type == SIZE_RESTORED) {
        const bool maximized = type == SIZE_MAXIMIZED;
        SOUI::SWindow* root = GetRoot();
        root->SetAttribute(L"skin", maximized ? kMaximizedSkin : kShadowSkin, false);
        root->SetAttribute(L"margin", maximized ? kMaximizedMargin : kShadowMargin, false);
        root->RequestRelayout();
        root->Invalidate();
    }
    SOUI::SWindow* maxButton = FindChildByName(R::name::btn_max);
    SOUI::SWindow* restoreButton = FindChildByName(R::name::btn_restore);
    if (maxButton == nullptr || restoreButton == nullptr)
        return;
    if (type == SIZE_MAXIMIZED) {
        restoreButton->SetVisible(true, true);
        maxButton->SetVisible(false, true);
    } else if (type == SIZE_RESTORED) {
        restoreButton->SetVisible(false, true);
        maxButton->SetVisible(true, true);
    }
}

void SMsgMain::OnClose()
{
    const bool updateLaunched = m_caption != nullptr && m_caption->IsUpdateLaunched();
    if (!m_closeConfirmed && !updateLaunched) {
        // A second close while the question is open: the open question decides.
        if (m_asking)
            return;
        SOUI::SDlgTipChina tip(TrText(L"提示"), TrText(L"确定"), TrText(L"取消"));
        tip.AddText(TrText(L"是否关闭客户端?"));
        m_asking = true;
        const INT_PTR answer = tip.DoModal(CMgrModalStack::GetInstance()->GetTopWindow());
        m_asking = false;
        if (answer != TIP_END_OK)
            return;
        m_closeConfirmed = true;
    }
    // A close that arrives inside a running dialog's loop must not take the
    // window away under it: the dialogs end first (each returns "closed by
    // the stack"), and the close is taken again once their loops are left.
    CMgrModalStack& stack = *CMgrModalStack::GetInstance();
    if (!stack.IsEmpty()) {
        stack.CloseAll();
        PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        return;
    }
    CBLLMain::GetInstance()->RequestClose();
}

void SMsgMain::SetToolTip(HWND window, HWND tooltip)
{
    SOUI::SMgrTooltip* manager = GetMgrTooltip();
    if (manager == nullptr || window != m_hWnd)
        return;
    for (SOUI::SHostWnd* host : SOUI::SApplication::getSingleton().GetHosts())
        if (host->m_hWnd == tooltip)
            if (auto* tip = dynamic_cast<SOUI::IToolTip*>(host)) {
                manager->SetToolTip(GetRoot(), tip);
                return;
            }
}
