#pragma once
// The background skin state of the library's controls: 3 disabled, 2 pressed
// or checked, 1 hovered, else 0, and 0 where the skin has fewer states.

#include "soui/skin.h"

namespace SOUI {

inline int BkgndSkinState(DWORD wndState, const ISkinObj& skin)
{
    if (wndState & WndState_Check)
        wndState |= WndState_PushDown;
    const int state = SkinStateFromWndState(wndState);
    return state < skin.GetStates() ? state : 0;
}

} // namespace SOUI
