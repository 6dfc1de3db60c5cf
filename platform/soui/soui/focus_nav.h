#pragma once
// Keyboard focus order of a tree of controls: Tab moves to the next control
// that can take the focus, Shift+Tab to the previous one, in tree order
// (parents before their children, children first to last) and wrapping
// around at either end.

#include "soui/swnd.h"

namespace SOUI {

// True when a control can take the focus from the keyboard now: focusable,
// shown and enabled with all its ancestors.
bool CanTabTo(const SWindow& wnd);

// The control below `root` (not the root itself) that takes the focus after
// `from` (before it when `backward`), wrapping around; `from` may be any
// control of the tree, or null to start at the first (the last). `from` itself
// when it is the only one; null when no control can take the focus.
SWindow* FindNextTabStop(SWindow* root, SWindow* from, bool backward);

} // namespace SOUI
