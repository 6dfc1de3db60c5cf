#pragma once
// Reading a page function's call through the engine: its arguments and the
// answer every native function gives. Each works without the engine.

#include <string>

#include "modules/wke_api.h"

// An absent or undefined argument reads as an empty text, never "undefined".
std::wstring WkeTextArg(jsExecState es, int index);
// An absent argument reads as 0.
int WkeIntArg(jsExecState es, int index);
// The engine's undefined value (0 without the engine).
jsValue WkeUndefined();
