#pragma once
// A host window's show and hide animation. Only the blend (AW_BLEND) is
// animated: the window's opacity runs from 0 to 1 (or back, with AW_HIDE)
// over the time given, in steps of the window's timer, and the call returns
// at once. Other kinds show or hide the window at once.

#include "soui/types.h"
#include "win/animate.h"

namespace SOUI {

class SHostWnd;

// The step of a running fade.
inline constexpr UINT WINDOW_FADE_STEP_MS = 10;

// Shows (or, with AW_HIDE, hides) `host` as `flags` say, over `timeMs`. A
// fade that is still running on the window is replaced. False when the
// window does not exist.
bool AnimateHostWindow(SHostWnd& host, DWORD timeMs, DWORD flags);

} // namespace SOUI
