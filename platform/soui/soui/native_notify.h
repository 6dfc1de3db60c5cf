#pragma once
// The messages a backend sends to its native windows when the desktop changes
// them: a new place, a new screen size, a new monitor scale. Both backends
// send them the same way, so code written against one sees the other alike.

#include <vector>

#include "soui/types.h"

namespace SOUI {

// After a window's rectangle changed from `before` to `after`:
// WM_WINDOWPOSCHANGED, then WM_MOVE when it moved and WM_SIZE (SIZE_MAXIMIZED
// for a maximised window, else SIZE_RESTORED) when its size changed. Nothing
// when it did neither. The rectangles are taken by value: a handler may
// destroy the window, and with it the backend's record they were read from.
void NotifyWindowPosChanged(HWND hwnd, CRect before, CRect after, bool maximized);

// WM_DISPLAYCHANGE's lParam: the screen's width in the low word, its height
// in the high word.
LPARAM DisplayChangeLParam(CSize screen);
// Sends WM_DISPLAYCHANGE (wParam the colour depth in bits) to each window
// still alive, in order; a handler may destroy any of them meanwhile (the
// list is a copy).
void NotifyDisplayChange(std::vector<HWND> windows, CSize screen, int bitsPerPixel);

// The dots per inch of a scale in percent (100 % is 96 DPI).
int DpiFromScale(int scalePercent);
// The desktop's scale in percent from the toolkit's whole-number window scale
// factor and the font DPI (Xft.dpi; 0 or less when unset): X11 desktops show
// 125 % or 150 % through the font DPI alone, 200 % through either.
int DesktopScalePercent(int scaleFactor, double fontDpi);
// WM_DPICHANGED's wParam: the DPI in both words.
WPARAM DpiChangedWParam(int scalePercent);
// The rectangle suggested to a window whose monitor scale went from
// `oldScale` to `newScale`: its top-left corner stays, its size follows the
// scale, so the window keeps its size to the eye.
CRect SuggestedDpiRect(const CRect& window, int oldScale, int newScale);
// Sends WM_DPICHANGED with the suggested rectangle; nothing when the scale
// stayed or either scale is not positive.
void NotifyDpiChange(HWND hwnd, const CRect& window, int oldScale, int newScale);

} // namespace SOUI
