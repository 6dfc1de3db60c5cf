#pragma once
// Windows and their procedures. A window belongs to the thread that created it;
// its messages are delivered on that thread through its replaceable procedure.

#include "win/types.h"

struct CREATESTRUCTW {
    LPVOID lpCreateParams = nullptr;
    HWND hwndParent = nullptr;
    LPCWSTR lpszName = nullptr;
    LPCWSTR lpszClass = nullptr;
};

struct WNDCLASSW {
    WNDPROC lpfnWndProc = nullptr;
    LPCWSTR lpszClassName = nullptr;
};

// Registers a class by name; registering a name again replaces its procedure.
BOOL RegisterClassW(const WNDCLASSW* wc);

// Creates a window of a registered class on the calling thread. WM_NCCREATE and
// WM_CREATE are sent with a CREATESTRUCTW; a procedure returning FALSE to
// WM_NCCREATE or -1 to WM_CREATE fails the creation (nullptr).
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, HWND parent, LPVOID createParams);

// Sends WM_DESTROY and WM_NCDESTROY (children first), then retires the handle.
// Senders waiting on the window are released with result 0.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
HWND GetParent(HWND hwnd);
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);
HWND FindWindowW(LPCWSTR className, LPCWSTR title);

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount);
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
