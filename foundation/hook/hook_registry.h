#pragma once
// Hooks of a window by id, with a pre-handler that runs before the window's
// previous procedure and a post-handler that runs after it. The id is the
// address of a window-handle variable of the caller's, which holds the hooked
// window while the hook lives and 0 otherwise. Hooks end with their window;
// a handler may hook and unhook while it runs. UI thread only.

#include "hook/hook_table.h"
#include "win/types.h"

// -1 when the handle is not a window or the id variable is not 0 (both
// handlers dropped); otherwise hooks the window, stores it in the variable
// and returns 0. Hooking again under one id replaces its handlers.
int HookWndProc(HWND* id, HWND wnd, WndHookFunc pre, WndHookFunc post);

// Removes the id's handlers and sets its variable to 0; the window gets its
// previous procedure back with its last hook. Always 0; a variable whose
// window is not hooked is left as it is, unless that window is gone.
int UnHookWndProc(HWND* id);

// The procedure installed on hooked windows.
LRESULT HookWndProcDispatch(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
