/*
 * The plain tip has a 300 ms show delay and the default display time. It waits 24 pixels below the
 * mouse and, once sized, is pushed left and up just enough to stay within the monitor's right and
 * bottom edges.
 */
#include "uikit/tooltip_cmn.h"

namespace SOUI {

STooltipCmn::STooltipCmn() : STipWnd(L"LAYOUTGLOBAL:dlg_tooltip", 300) {}

bool STooltipCmn::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The title tells the application's tooltip factory to give this window none.
    if (msg == WM_CREATE)
        SetWindowText(TEXT_TIP_TITLE);
    return STipWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
}

CPoint STooltipCmn::WaitingPlace(CPoint mouse) const
{
    const CPoint at = OwnerToScreen(mouse);
    return CPoint(at.x, at.y + 24);
}

CPoint STooltipCmn::ShownPlace(CSize size) const
{
    const CRect now = GetWindowRect();
    const CRect monitor = Backend().GetMonitorRect(m_hWnd);
    CPoint at = now.TopLeft();
    if (at.x + size.cx > monitor.right)
        at.x -= at.x + size.cx - monitor.right;
    if (at.y + size.cy > monitor.bottom)
        at.y -= at.y + size.cy - monitor.bottom;
    return at;
}

} // namespace SOUI
