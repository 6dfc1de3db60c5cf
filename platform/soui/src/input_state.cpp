/*
 * Tracks the focused, hovered, captured and saved-focus windows as handles rather than pointers,
 * so each is looked up with FindSwnd and a destroyed window simply resolves to null. SetFocus and
 * SetHover send the leave and enter notifications when a handle changes. Forget clears a handle
 * that is going away and returns true only when it held the capture, so the caller can release it.
 */
#include "soui/input_state.h"

namespace SOUI {

void SInputState::SetFocus(SWND swnd)
{
    if (swnd == focus)
        return;
    SWindow* old = FindSwnd(focus);
    // The new handle is stored before WM_KILLFOCUS goes out, so the losing window already sees
    // focus moved elsewhere.
    focus = swnd;
    if (old != nullptr)
        old->SSendMessage(WM_KILLFOCUS);
    if (SWindow* now = FindSwnd(swnd))
        now->SSendMessage(WM_SETFOCUS);
}

bool SInputState::SetHover(SWindow* hit, WPARAM wParam, LPARAM lParam, const SWindow* self)
{
    SWindow* old = FindSwnd(hover);
    if (old == hit)
        return false;
    hover = hit != nullptr ? hit->GetSwnd() : 0;
    // `self` is the owner of this state; it is never sent its own hover or leave messages.
    if (old != nullptr && old != self)
        old->SSendMessage(WM_MOUSELEAVE);
    if (hit != nullptr && hit != self)
        hit->SSendMessage(WM_MOUSEHOVER, wParam, lParam);
    return true;
}

bool SInputState::Forget(SWND swnd)
{
    if (focus == swnd)
        focus = 0;
    if (focusSaved == swnd)
        focusSaved = 0;
    if (hover == swnd)
        hover = 0;
    if (capture != swnd)
        return false;
    capture = 0;
    return true;
}

} // namespace SOUI
