#include "uikit/drop_down_wnd_search.h"

namespace SOUI {

bool SDropDownWnd_Search::PreTranslateMessage(MSG* msg)
{
    const HWND self = m_hWnd;
    if (SDropDownWndEx_ComboBox::PreTranslateMessage(msg))
        return true; // routed (or closed) by the kit: sending it again would type it twice
    if (!IsWindow(self) || m_ending || msg->hwnd == self)
        return false; // its own messages reach it by the ordinary dispatch
    switch (msg->message) {
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        SendMessageW(self, msg->message, msg->wParam, msg->lParam);
        return false;
    default:
        return false;
    }
}

} // namespace SOUI
