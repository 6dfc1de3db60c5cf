/*
 * Pushes stored window state to the native window, and moves focus or capture between windows
 * while sending the notification messages.
 */
#include "soui/native_state.h"

#include "soui/render.h"

namespace SOUI {

void MirrorNativeState(HWND hwnd, const SNativeState& n)
{
    ::SetWindowPos(hwnd, nullptr, n.rect.left, n.rect.top, n.rect.Width(), n.rect.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(hwnd, !n.visible ? SW_HIDE : n.iconic ? SW_SHOWMINNOACTIVE : SW_SHOWNA);
    if (!n.iconic && n.visible)
        ::ShowWindow(hwnd, SW_RESTORE);
}

void MoveNativeFocus(HWND& focus, HWND to)
{
    HWND old = focus;
    // The handle is updated before the messages go out, so handlers already see the new holder; an
    // old window that no longer exists gets no WM_KILLFOCUS.
    focus = to;
    if (old != nullptr && IsWindow(old))
        SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
    if (to != nullptr)
        SendMessageW(to, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
}

void ReleaseNativeCapture(HWND& capture)
{
    HWND old = capture;
    // Capture is cleared before WM_CAPTURECHANGED goes out, so the handler sees no capture.
    capture = nullptr;
    if (old != nullptr && IsWindow(old))
        SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
}

CRect ApplyWindowPos(const CRect& current, const CRect& wanted, UINT flags)
{
    CRect r = current;
    // Example: current (10,10,110,60), wanted (0,0,40,40) with SWP_NOSIZE gives (0,0,100,50), the
    // new origin with the old size.
    if (!(flags & SWP_NOMOVE))
        r.MoveToXY(wanted.left, wanted.top);
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + wanted.Width();
        r.bottom = r.top + wanted.Height();
    }
    return r;
}

} // namespace SOUI
