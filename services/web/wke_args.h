#pragma once
// Reading a page function's call through the engine: its arguments and the
// answer every native function gives; and the engine's texts and addresses. Each works without the engine.

#include <string>

#include "modules/wke_api.h"

// An absent or undefined argument reads as an empty text, never "undefined".
std::wstring WkeTextArg(jsExecState es, int index);
// An absent argument reads as 0.
int WkeIntArg(jsExecState es, int index);
// The engine's undefined value (0 without the engine).
jsValue WkeUndefined();
// A text the engine hands to a callback (empty without one).
std::wstring WkeText(wkeString text);
// The address of the view's main frame (empty without one).
std::wstring WkeViewAddress(wkeWebView view);
