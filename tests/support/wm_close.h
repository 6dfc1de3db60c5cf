#pragma once
// Asks a top-level window to close the way a window manager's close button
// does: a WM_DELETE_WINDOW message of the WM_PROTOCOLS kind.

#include <string>

// False when the display cannot be opened.
bool SendWindowManagerClose(const std::string& display, unsigned long window);
