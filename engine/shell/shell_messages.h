#pragma once
// Window messages and timers between the engine and the main window.

#include "win/messages.h"

// Show and hide the main window's overlay; the window counts them.
inline constexpr UINT WM_SHOW_MODAL_MASK = WM_USER + 11;
inline constexpr UINT WM_HIDE_MODAL_MASK = WM_USER + 12;
// The import analysis has ended; posted to the analysis-progress dialog.
inline constexpr UINT WM_ANALY_FINISHED = WM_USER + 23;
// Sent by the conversion page to the main window on every refresh tick; the
// window relays it back to the current page, which redraws the rows and the
// overall progress.
inline constexpr UINT WM_IMG_REFRESH_PROGRESS = WM_USER + 109;
// Files are waiting for import; posted (wParam and lParam 0) to the notify
// window, whose current page imports them.
inline constexpr UINT WM_IMG_IMPORT_FILES = WM_USER + 204;

inline constexpr UINT_PTR TIMER_IMG_REFRESH = 99;    // every 400 ms, on the main window
inline constexpr UINT_PTR TIMER_ANALY_PROGRESS = 38; // every 1000 ms, on the analysis dialog
