/*
 * Implements the shared tip window. Mouse messages from the owner host reach OnMouse through
 * PreTranslateMessage or RelayEvent. A move over the tool arms TIMER_TIP_SHOW and parks the hidden
 * window at WaitingPlace. That timer's WM_TIMER calls Show, which fills the text control found at
 * WM_INITDIALOG, sizes the window to the root's desired size and places it at ShownPlace. Hide
 * clears the tool rect and the text and kills both timers, so the tip cannot show again until
 * UpdateTip brings new text.
 */
#include "uikit/tip_wnd.h"

namespace SOUI {

STipWnd::STipWnd(const std::wstring& layoutResId, UINT showDelay, UINT displayTime)
    : SDlgBaseWnd(layoutResId), m_showDelay(showDelay), m_displayTime(displayTime)
{
    // A tip window never shows tips of its own.
    m_replaceToolTip = false;
}

STipWnd::~STipWnd()
{
    // Deleted by its owner: the window goes now, without deleting again.
    m_deleteOnFinal = false;
    // The flag cleared above keeps OnFinalMessage, should it run here, from deleting an object
    // that is already being destroyed.
    DestroyWindow();
}

void STipWnd::OnFinalMessage(HWND)
{
    if (m_deleteOnFinal)
        delete this;
}

bool STipWnd::CreateTipWindow()
{
    if (CreateEx(nullptr, NWF_POPUP | NWF_TOOLWINDOW | NWF_TOPMOST | NWF_NOACTIVATE, 0, 0, 0, 0) == nullptr)
        return false;
    // WM_INITDIALOG is sent by hand because ProcessWindowMessage looks up the txt_tip control on
    // that message.
    SendMessageW(m_hWnd, WM_INITDIALOG, 0, 0);
    ShowWindow(SW_HIDE);
    return true;
}

bool STipWnd::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (msg == WM_TIMER) {
        // The show timer fires once: it is killed before Show, and Show arms the hide timer.
        if (wParam == TIMER_TIP_SHOW) {
            ::KillTimer(hwnd, TIMER_TIP_SHOW);
            Show();
        } else if (wParam == TIMER_TIP_HIDE) {
            Hide();
        }
        result = 0;
        return true;
    }
    if (msg == WM_INITDIALOG)
        m_textCtrl = FindChildByName(L"txt_tip");
    return SDlgBaseWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
}

bool STipWnd::PreTranslateMessage(MSG* msg)
{
    if (IsWindow(m_hWnd) && msg != nullptr)
        OnMouse(*msg);
    return false;
}

void STipWnd::RelayEvent(const MSG* msg)
{
    if (msg != nullptr)
        OnMouse(*msg);
}

void STipWnd::OnMouse(const MSG& msg)
{
    // Only mouse messages from the owner host pass. Double clicks fall inside the range but reach
    // default and change nothing.
    if (msg.message < WM_MOUSEMOVE || msg.message > WM_MBUTTONDBLCLK || msg.hwnd == nullptr || msg.hwnd != m_owner)
        return;
    switch (msg.message) {
    case WM_MOUSEMOVE: {
        const CPoint pt(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
        // An empty rect or one of zero height counts as no tool, so the mouse can be anywhere.
        const bool hasTool = m_toolRect != CRect() && m_toolRect.top != m_toolRect.bottom;
        if (hasTool && !m_toolRect.PtInRect(pt)) {
            Hide();
        } else if (!IsWindowVisible() && !m_text.empty()) {
            ::SetTimer(m_hWnd, TIMER_TIP_SHOW, m_showDelay, nullptr);
            const CRect r = GetWindowRect();
            // SWP_NOSIZE keeps the current size; only the position moves to WaitingPlace.
            SetWindowPos(CRect(WaitingPlace(pt), r.Size()), SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        Hide();
        return;
    default:
        return;
    }
}

void STipWnd::UpdateTip(const TIPID& id, const CRect& rect, const std::wstring& text, int)
{
    m_id = id;
    m_toolRect = rect;
    m_text = PrepareText(text);
    // The owner changes only when id.dwHi names a live control; otherwise the previous host stays.
    if (SWindow* ctrl = FindSwnd(id.dwHi))
        m_owner = ctrl->GetHostHwnd();
    if (IsWindowVisible())
        Show();
}

void STipWnd::ClearTip()
{
    m_id = TIPID{};
    Hide();
}

void STipWnd::Show()
{
    if (m_text.empty() || !IsWindow(m_hWnd))
        return;
    if (m_textCtrl != nullptr)
        m_textCtrl->SetWindowText(m_text);
    // The relayout comes first so the desired size reflects the new text; the window is sized
    // before UpdateLayout arranges the children.
    GetRoot()->RequestRelayout();
    const CSize size = GetRoot()->GetDesiredSize(-1, -1);
    SetWindowPos(CRect(ShownPlace(size), size), SWP_NOACTIVATE);
    GetRoot()->UpdateLayout();
    ShowWindow(SW_SHOWNOACTIVATE);
    ::SetTimer(m_hWnd, TIMER_TIP_HIDE, m_displayTime, nullptr);
}

void STipWnd::Hide()
{
    if (!IsWindow(m_hWnd))
        return;
    ShowWindow(SW_HIDE);
    m_toolRect = CRect();
    m_text.clear();
    ::KillTimer(m_hWnd, TIMER_TIP_SHOW);
    ::KillTimer(m_hWnd, TIMER_TIP_HIDE);
}

CPoint STipWnd::OwnerToScreen(CPoint pt) const
{
    // Without an owner the point stays as given, as if the owner sat at 0, 0.
    const CRect owner = m_owner != nullptr ? Backend().GetWindowRect(m_owner) : CRect();
    return CPoint(owner.left + pt.x, owner.top + pt.y);
}

} // namespace SOUI
