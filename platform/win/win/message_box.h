#pragma once
// The system message box, usable before any toolkit exists (start-up reports
// a missing module with it). On a display it is a small window of its own;
// without one the text goes to standard error. Tests record the boxes
// instead of showing them.

#include <string>
#include <vector>

#include "win/types.h"

inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_ICONERROR = 0x00000010;
inline constexpr UINT MB_ICONWARNING = 0x00000030;
inline constexpr UINT MB_ICONINFORMATION = 0x00000040;
inline constexpr UINT MB_SYSTEMMODAL = 0x00001000;
inline constexpr UINT MB_TOPMOST = 0x00040000;

// Shows `text` under the title `caption` with an OK button and waits until
// the user closes it; IDOK (also when closed by the window manager). The box
// stays above other windows for MB_SYSTEMMODAL and MB_TOPMOST.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

namespace win {

struct MessageBoxRecord {
    HWND owner = nullptr;
    std::wstring text;
    std::wstring caption;
    UINT type = 0;
};

// From now on boxes are recorded (and answered with IDOK) instead of shown.
void StartMessageBoxRecording();
// The boxes recorded, oldest first; boxes are shown again afterwards.
std::vector<MessageBoxRecord> StopMessageBoxRecording();

} // namespace win
