#include "soui/host_wnd.h"

#include "soui/app.h"
#include "soui/kit_messages.h"
#include "soui/menu_ex.h"

namespace SOUI {

INT_PTR SHostDialog::DoModal(HWND owner)
{
    m_ended = false;
    m_code = 0;
    if (owner != nullptr && !IsWindow(owner))
        owner = nullptr;
    // A menu shown when the dialog opens would stay drawn over it, undimmed,
    // until the dialog is closed: it goes first.
    SMenuEx::EndShownMenus();
    if (CreateEx(owner, NWF_MODAL, 0, 0, 0, 0) == nullptr)
        return 0;
    const bool ownerWasEnabled = owner != nullptr && Backend().IsWindowEnabled(owner);
    if (ownerWasEnabled)
        Backend().EnableWindow(owner, false);
    SendMessageW(m_hWnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(owner), 0);
    if (!m_ended && IsWindow(m_hWnd)) {
        CenterWindow(owner);
        ShowWindow(SW_SHOWNORMAL);
        Backend().SetFocus(m_hWnd);
        SMessageLoop loop;
        // The tooltip filters the loop this window's messages run in.
        if (m_tip != nullptr) {
            SHostWnd::GetMsgLoop()->RemoveMessageFilter(m_tip);
            loop.AddMessageFilter(m_tip);
        }
        m_loop = &loop;
        PostMessageW(m_hWnd, UM_MODAL_STARTED, 0, 0);
        const int quitCode = loop.Run();
        m_loop = nullptr;
        if (!m_ended)
            m_code = quitCode;
    }
    // The owner is usable again before this window goes, so that focus can return to it.
    if (ownerWasEnabled && IsWindow(owner)) {
        Backend().EnableWindow(owner, true);
        Backend().SetFocus(owner);
    }
    if (IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    return m_code;
}

void SHostDialog::EndDialog(INT_PTR code)
{
    m_code = code;
    m_ended = true;
    if (IsWindow(m_hWnd))
        Backend().ShowWindow(m_hWnd, SW_HIDE);
    if (m_loop != nullptr)
        m_loop->Quit(static_cast<int>(code));
}

SMessageLoop* SHostDialog::GetMsgLoop() { return m_loop != nullptr ? m_loop : SHostWnd::GetMsgLoop(); }

bool SHostDialog::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (msg == WM_CLOSE) {
        EndDialog(IDCANCEL);
        result = 0;
        return true;
    }
    return SHostWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
}

bool SHostDialog::OnKeyUnhandled(UINT vk)
{
    if (vk == VK_ESCAPE) {
        EndDialog(IDCANCEL);
        return true;
    }
    if (vk == VK_RETURN) {
        // Return presses the OK command only where the user could press it: a
        // dialog whose OK is hidden or disabled must not end with IDOK.
        SWindow* ok = FindChildByID(IDOK);
        if (ok == nullptr || !ok->IsVisible(true) || ok->IsDisabled(true))
            return SHostWnd::OnKeyUnhandled(vk);
        ok->FireCommand();
        return true;
    }
    return SHostWnd::OnKeyUnhandled(vk);
}

bool SHostDialog::OnEvent(EventArgs& evt)
{
    if (evt.id == EventCmd::EventID && (evt.idFrom == IDOK || evt.idFrom == IDCANCEL || evt.idFrom == 8)) {
        EndDialog(evt.idFrom);
        return true;
    }
    return SHostWnd::OnEvent(evt);
}

} // namespace SOUI
