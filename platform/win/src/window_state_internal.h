#pragma once
// The part of window state that the default window procedure uses.

#include <string>

#include "win/types.h"

namespace win::detail {

// Copies a window's text into a caller's buffer of maxCount characters with
// its NUL; the characters copied.
int CopyWindowText(const std::wstring& text, LPWSTR buffer, int maxCount);

// WM_SYSCOMMAND as the default procedure handles it: restore and minimise.
LRESULT DefSysCommand(HWND hwnd, WPARAM command);

} // namespace win::detail
