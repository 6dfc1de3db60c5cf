#pragma once
// What a window is told after its place changed (WM_WINDOWPOSCHANGED): the
// new rectangle, and SWP_* flags for what stayed (SWP_NOMOVE, SWP_NOSIZE).
// WM_MOVE and WM_SIZE follow for what did change.

#include "win/types.h"
#include "win/ui.h"

inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;

struct WINDOWPOS {
    HWND hwnd = nullptr;
    HWND hwndInsertAfter = nullptr;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
};
