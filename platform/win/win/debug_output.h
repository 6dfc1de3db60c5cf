#pragma once
// Debugger output. Silent by default; tests capture it, and setting
// BVHEIC_DEBUG_OUTPUT=1 in the environment copies it to stderr.

#include <string>

#include "win/types.h"

void OutputDebugStringW(LPCWSTR text);
void OutputDebugStringA(LPCSTR text);

namespace win {

// Starts collecting debugger output (clearing what was collected).
void StartDebugCapture();
// Returns what was collected since StartDebugCapture and stops collecting.
std::wstring StopDebugCapture();
// Returns what was collected so far without stopping.
std::wstring PeekDebugCapture();

} // namespace win
