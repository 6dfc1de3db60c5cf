#pragma once
// Reading a window's property of 32-bit items (atoms, windows, cardinals)
// from the X server.

#include <X11/Xlib.h>

#include <vector>

namespace testsupport {

// The items of `window`'s property `name` of `type`; empty when it has none.
std::vector<unsigned long> XProperty(Display* dpy, Window window, const char* name, Atom type);

} // namespace testsupport
