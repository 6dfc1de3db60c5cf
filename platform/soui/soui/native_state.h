#pragma once
// What every backend keeps of a native window, and the bookkeeping they share:
// mirroring the state into the messaging core, moving focus, releasing capture.

#include "soui/backend.h"
#include <vector>

#include "soui/ref.h"

namespace SOUI {

struct SNativeState {
    NativeWndParams params;
    CRect rect;
    bool visible = false;
    bool enabled = true;
    bool iconic = false;
    bool zoomed = false;
    double opacity = 1.0;
    SAutoRefPtr<SBitmap> frame;
    std::vector<SAutoRefPtr<SBitmap>> icons;
};

// The core's window state mirrors the backend's, so that code asking the core
// (IsWindowVisible, GetWindowRect, IsIconic) sees the same.
void MirrorNativeState(HWND hwnd, const SNativeState& state);

// Moves the keyboard focus held in `focus` to `to`, telling both windows.
void MoveNativeFocus(HWND& focus, HWND to);

// Clears the capture held in `capture`, telling the window that lost it.
void ReleaseNativeCapture(HWND& capture);

// The rectangle after a SetWindowPos, leaving alone what the SWP_* flags say.
CRect ApplyWindowPos(const CRect& current, const CRect& wanted, UINT flags);

} // namespace SOUI
