#pragma once
// Ending the process.

#include "win/types.h"

// Ends the process at once with `exitCode` (-1 shows as 255, as exit codes
// are one byte here). Output written so far is flushed; no destructor of a
// static object runs and no other thread is waited for, since those threads
// may hold the locks such destructors would take.
[[noreturn]] void ExitProcess(UINT exitCode);
