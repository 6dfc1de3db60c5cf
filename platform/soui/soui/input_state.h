#pragma once
// Which control of a tree holds the capture, the focus and the hover: kept
// by every container (host window, item panel).

#include "soui/swnd.h"

namespace SOUI {

struct SInputState {
    SWND capture = 0;
    SWND focus = 0;
    SWND focusSaved = 0;
    SWND hover = 0;

    // Moves the focus, telling the old control (WM_KILLFOCUS) and the new one (WM_SETFOCUS).
    void SetFocus(SWND swnd);
    // Moves the hover to `hit` (null: none) with WM_MOUSELEAVE and WM_MOUSEHOVER;
    // `self` (the container's own window, if any) is not told. False when unchanged.
    bool SetHover(SWindow* hit, WPARAM wParam, LPARAM lParam, const SWindow* self = nullptr);
    // Forgets a control that is going; true when it held the capture.
    bool Forget(SWND swnd);
};

} // namespace SOUI
