#pragma once
// The system's own modules (kernel32, ntdll) that GetModuleHandleW hands out:
// handles of their own, whose few functions are found by name here.

#include "win/module.h"

namespace win::detail {

bool IsSystemModule(HMODULE module);
// The function of a system module; null when it has none of that name.
FARPROC SystemModuleProc(HMODULE module, LPCSTR name);

} // namespace win::detail
