#pragma once
// Native functions callable by name from every view's page scripts.

#include "view.h"

namespace node {

// Gives a new view every name bound so far.
void AddBindingsTo(wkeWebView view);
// Forgets every bound name (at shutdown).
void ClearBindings();

} // namespace node
