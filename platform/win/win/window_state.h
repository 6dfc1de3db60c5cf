#pragma once
// What a window manager keeps of top-level windows: visible and minimised
// state, rectangle, Z order, the foreground window, parents and class names.
// State lives in the process; a desktop backend reads it from here.

#include <vector>

#include "win/types.h"
#include "win/ui.h"

// RECT, and the ShowWindow and SetWindowPos values the toolkit needs, come
// from ui.h; these are the ones only this part uses.
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;

inline constexpr UINT SWP_ASYNCWINDOWPOS = 0x4000;

#define HWND_TOP (static_cast<HWND>(nullptr))
#define HWND_BOTTOM (reinterpret_cast<HWND>(std::intptr_t{1}))
#define HWND_TOPMOST (reinterpret_cast<HWND>(std::intptr_t{-1}))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(std::intptr_t{-2}))

inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_MAXIMIZE = 0xF030;
inline constexpr WPARAM SC_RESTORE = 0xF120;
// A move by the mouse; with HTCAPTION (SC_MOVE | HTCAPTION) as from the title bar.
inline constexpr WPARAM SC_MOVE = 0xF010;
inline constexpr WPARAM HTCAPTION = 2;

inline constexpr UINT SMTO_NORMAL = 0x0000;
inline constexpr UINT SMTO_BLOCK = 0x0001;
inline constexpr UINT SMTO_ABORTIFHUNG = 0x0002;

// Returns whether the window was visible before.
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
// `after` HWND_TOP (null) brings the window to the top, HWND_BOTTOM sends it
// to the bottom, a window puts it just behind that one.
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
// The former parent; null with ERROR_INVALID_HANDLE when either window is gone.
HWND SetParent(HWND hwnd, HWND parent);
int GetClassNameW(HWND hwnd, LPWSTR buffer, int maxCount);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);
// Input queues are not joined here: the call is recorded and succeeds for
// two different threads.
BOOL AttachThreadInput(DWORD attach, DWORD attachTo, BOOL doAttach);
void SwitchToThisWindow(HWND hwnd, BOOL altTab);
// Sends with a time limit. Across threads only WM_GETTEXT is supported (its
// text goes through a buffer of its own, so a late answer harms nothing);
// other messages fail with ERROR_NOT_SUPPORTED. 0 on timeout (ERROR_TIMEOUT).
LRESULT SendMessageTimeoutW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                            DWORD_PTR* result);

namespace win {

// The windows that have been placed, top first.
std::vector<HWND> WindowZOrder();

struct ThreadInputCall {
    DWORD attach = 0;
    DWORD attachTo = 0;
    BOOL doAttach = FALSE;
};
// Every AttachThreadInput call since the last take, oldest first.
std::vector<ThreadInputCall> TakeThreadInputCalls();
// Makes AttachThreadInput fail (for tests); false restores it.
void FailThreadInput(bool fail);

} // namespace win
