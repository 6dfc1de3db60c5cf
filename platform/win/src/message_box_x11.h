#pragma once
// The message box as a window of its own on the X display.

#include <string>

namespace win::detail {

// Shows the box and waits for the user's answer; false when no display opens.
bool ShowX11MessageBox(const std::wstring& text, const std::wstring& caption, bool above);

} // namespace win::detail
