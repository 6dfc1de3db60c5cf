#pragma once
// An object that hooks one window's messages. Several objects may hook one
// window; they run in the order of their addresses. The window is subclassed
// when its first hook comes, restored when its last one goes, and its hooks
// end with it (when it is destroyed).

#include "hook/hook_table.h"
#include "win/types.h"

class CqHookWndProc {
public:
    CqHookWndProc() = default;
    explicit CqHookWndProc(HWND wnd) { HookWindow(wnd); }

    // By default every message goes on to the window's previous procedure.
    virtual LRESULT OnHookMessage(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);

    // Unhooks. Virtual, so that deleting a derived hook through this class is safe.
    virtual ~CqHookWndProc();
    CqHookWndProc(const CqHookWndProc&) = delete;
    CqHookWndProc& operator=(const CqHookWndProc&) = delete;

    // Hooks the window with OnHookMessage.
    int HookWindow(HWND wnd);
    // -1 when the handle is not a window or this object already hooks one
    // (the function is dropped); otherwise 0.
    int Hook(HWND wnd, WndHookFunc func);

    // The procedure installed on hooked windows.
    static LRESULT HookProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    HWND m_hwnd = nullptr;
};
