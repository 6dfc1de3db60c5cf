#pragma once
// Native functions callable by name from the script of every view's main
// frame.

#include "view.h"

namespace node {

// Gives a new view every name bound so far.
void AddBindingsTo(wkeWebView view);
// Lets go of the view's bound scripts (before its content manager goes).
void ForgetBindings(wkeWebView view);
// Forgets every bound name (at shutdown).
void ClearBindings();

} // namespace node
