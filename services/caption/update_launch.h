#pragma once
// The update check the title bar starts (at start-up and from its menu):
// once the updater runs, the main window closes, as the updater waits for
// this process to end.

#include "win/types.h"

// Checks for an update over the maker's service; when the updater was
// started, closes `host` (after telling it, for a check at start-up, that
// the updater runs) and returns true.
bool LaunchUpdateAndClose(HWND host, bool manual);
