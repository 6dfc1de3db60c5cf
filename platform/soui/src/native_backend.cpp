/*
 * Answers window queries and applies window changes through the per-window state that LookupNative
 * finds. Each query returns a neutral value (0, false, an empty rect or list, a zero size) when
 * the window has no state. Focus and capture live in m_focus and m_capture, and changing them
 * sends the focus and capture messages through MoveNativeFocus and ReleaseNativeCapture. The
 * constructor points the win layer's topmost hook at the backend that Backend() returns.
 */
#include "soui/native_backend.h"

#include "soui/native_notify.h"
#include "win/window_state.h"

namespace SOUI {

namespace {

// A free function fits the hook pointer and forwards to whatever Backend() returns at call time.
void ForwardTopmost(HWND hwnd, bool topmost) { Backend().SetTopmost(hwnd, topmost); }

} // namespace

SNativeBackend::SNativeBackend() { win::SetTopmostHook(&ForwardTopmost); }

void SNativeBackend::SetTopmost(HWND hwnd, bool topmost)
{
    SNativeState* n = LookupNative(hwnd);
    if (n == nullptr)
        return;
    // The flag is stored before ApplyTopmost runs, so GetFlags already reports the new state.
    if (topmost)
        n->params.flags |= NWF_TOPMOST;
    else
        n->params.flags &= ~NWF_TOPMOST;
    ApplyTopmost(hwnd, topmost);
}

DWORD SNativeBackend::GetFlags(HWND hwnd) const
{
    const SNativeState* n = LookupNative(hwnd);
    return n == nullptr ? 0 : n->params.flags;
}

bool SNativeBackend::IsWindowVisible(HWND hwnd) const
{
    const SNativeState* n = LookupNative(hwnd);
    return n != nullptr && n->visible;
}

bool SNativeBackend::IsIconic(HWND hwnd) const
{
    const SNativeState* n = LookupNative(hwnd);
    return n != nullptr && n->iconic;
}

bool SNativeBackend::IsZoomed(HWND hwnd) const
{
    const SNativeState* n = LookupNative(hwnd);
    return n != nullptr && n->zoomed;
}

CRect SNativeBackend::GetWindowRect(HWND hwnd) const
{
    const SNativeState* n = LookupNative(hwnd);
    return n == nullptr ? CRect() : n->rect;
}

void SNativeBackend::EnableWindow(HWND hwnd, bool enable)
{
    SNativeState* n = LookupNative(hwnd);
    // An unchanged state returns early, so WM_ENABLE is sent only on a real change.
    if (n == nullptr || n->enabled == enable)
        return;
    n->enabled = enable;
    // A window being disabled loses the mouse capture before WM_ENABLE is sent.
    if (!enable && m_capture == hwnd)
        ReleaseCapture();
    SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
}

bool SNativeBackend::IsWindowEnabled(HWND hwnd) const
{
    const SNativeState* n = LookupNative(hwnd);
    return n != nullptr && n->enabled;
}

void SNativeBackend::SetFocus(HWND hwnd)
{
    // Focusing the current holder sends nothing. A null hwnd clears focus, and an unknown or
    // disabled target is refused with focus left where it was.
    if (hwnd == m_focus)
        return;
    if (hwnd != nullptr) {
        const SNativeState* n = LookupNative(hwnd);
        if (n == nullptr || !n->enabled)
            return;
    }
    MoveNativeFocus(m_focus, hwnd);
}

void SNativeBackend::SetCapture(HWND hwnd)
{
    // An unknown window is ignored and the current capture stays in place.
    if (LookupNative(hwnd) != nullptr)
        m_capture = hwnd;
}

void SNativeBackend::ReleaseCapture() { ReleaseNativeCapture(m_capture); }

std::vector<HWND> SNativeBackend::GetOwnedWindows(HWND owner) const
{
    std::vector<HWND> owned;
    if (owner == nullptr)
        return owned;
    for (HWND hwnd : NativeWindows()) {
        const SNativeState* state = LookupNative(hwnd);
        // Only windows that name this owner directly are listed, and the owner itself is skipped
        // even if its owner field names it.
        if (hwnd != owner && state != nullptr && state->params.owner == owner)
            owned.push_back(hwnd);
    }
    return owned;
}

void SNativeBackend::SetIcons(HWND hwnd, const std::vector<SAutoRefPtr<SBitmap>>& icons)
{
    if (SNativeState* n = LookupNative(hwnd))
        n->icons = icons;
}

void SNativeBackend::SetMinSize(HWND hwnd, CSize minSize)
{
    if (SNativeState* n = LookupNative(hwnd))
        n->params.minSize = minSize;
}

std::vector<SAutoRefPtr<SBitmap>> SNativeBackend::GetIcons(HWND hwnd) const
{
    const SNativeState* n = LookupNative(hwnd);
    return n == nullptr ? std::vector<SAutoRefPtr<SBitmap>>{} : n->icons;
}

CSize SNativeBackend::GetMinSize(HWND hwnd) const
{
    const SNativeState* n = LookupNative(hwnd);
    return n == nullptr ? CSize() : n->params.minSize;
}

void SNativeBackend::Mirror(HWND hwnd)
{
    if (const SNativeState* n = LookupNative(hwnd))
        MirrorNativeState(hwnd, *n);
}

void SNativeBackend::FinishWindowPos(HWND hwnd, const CRect& before, UINT flags)
{
    // Visibility follows the SWP flags first, then Mirror copies the stored state to the native
    // window, and the notification compares the caller's rect from before the change with the
    // stored rect.
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNOACTIVATE : SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(hwnd, SW_HIDE);
    Mirror(hwnd);
    if (const SNativeState* n = LookupNative(hwnd))
        NotifyWindowPosChanged(hwnd, before, n->rect, n->zoomed);
}

void SNativeBackend::ForgetNative(HWND hwnd)
{
    // Clears focus and capture that point at this window without sending any focus or capture
    // message.
    if (m_focus == hwnd)
        m_focus = nullptr;
    if (m_capture == hwnd)
        m_capture = nullptr;
}

} // namespace SOUI
