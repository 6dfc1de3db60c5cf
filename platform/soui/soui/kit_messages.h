#pragma once
// Messages the toolkit sends to controls, and the host's own private ones.

#include "win/winapi.h"

namespace SOUI {

// To controls and all their descendants.
inline constexpr UINT UM_SETSCALE = 2024;    // wParam: the new scale in percent
inline constexpr UINT UM_SETLANGUAGE = 2025; // the language changed: translate again
inline constexpr UINT UM_SETCOLORIZE = 2026; // wParam: the tint colour
// A control timer fired: wParam is the control's own timer id.
inline constexpr UINT UM_TIMER2 = WM_USER + 5432;

// The messages above that the toolkit sends to controls, although they lie at
// or above WM_USER: windows relaying the user range to controls of their own
// choice leave these out.
inline constexpr bool IsKitControlMessage(UINT msg)
{
    return msg == UM_SETSCALE || msg == UM_SETLANGUAGE || msg == UM_SETCOLORIZE || msg == UM_TIMER2;
}

// Host-window private messages, kept below WM_USER so that windows relaying
// "every message from WM_USER up" never pass them on.
inline constexpr UINT UM_HOST_PAINT = 0x03F0;
inline constexpr UINT UM_MODAL_STARTED = 0x03F1;

} // namespace SOUI
