/*
 * Builds and sends the messages a window receives when its position, the display or its scale
 * changes. Scale is a percentage in which 100 stands for 96 DPI.
 */
#include "soui/native_notify.h"

#include <algorithm>

namespace SOUI {

void NotifyWindowPosChanged(HWND hwnd, CRect before, CRect after, bool maximized)
{
    const bool moved = before.left != after.left || before.top != after.top;
    const bool sized = before.Size() != after.Size();
    // Nothing is sent when neither the origin nor the size changed.
    if (!moved && !sized)
        return;
    WINDOWPOS pos;
    pos.hwnd = hwnd;
    pos.x = after.left;
    pos.y = after.top;
    pos.cx = after.Width();
    pos.cy = after.Height();
    // Unchanged parts carry SWP_NOMOVE or SWP_NOSIZE, so a pure move sends WM_WINDOWPOSCHANGED and
    // WM_MOVE but no WM_SIZE.
    pos.flags = SWP_NOZORDER | SWP_NOACTIVATE | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE);
    SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    // Windows without a frame: the client area starts at the window's corner.
    if (moved)
        SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(after.left, after.top));
    if (sized)
        SendMessageW(hwnd, WM_SIZE, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                     MAKELPARAM(after.Width(), after.Height()));
}

LPARAM DisplayChangeLParam(CSize screen) { return MAKELPARAM(screen.cx, screen.cy); }

void NotifyDisplayChange(std::vector<HWND> windows, CSize screen, int bitsPerPixel)
{
    for (HWND hwnd : windows) {
        // Handles in the list that no longer name a window are skipped.
        if (IsWindow(hwnd))
            SendMessageW(hwnd, WM_DISPLAYCHANGE, static_cast<WPARAM>(bitsPerPixel), DisplayChangeLParam(screen));
    }
}

// Example: 150 percent gives 150 * 96 / 100 = 144 DPI.
int DpiFromScale(int scalePercent) { return scalePercent * 96 / 100; }

int DesktopScalePercent(int scaleFactor, double fontDpi)
{
    // The larger of the two readings wins: factor 1 with a font DPI of 120 gives max(100, 125) =
    // 125. A factor below 1 counts as 1, and a DPI that is not positive is ignored.
    const int fromFactor = std::max(1, scaleFactor) * 100;
    const int fromDpi = fontDpi > 0 ? static_cast<int>(fontDpi * 100 / 96) : 0;
    return std::max(fromFactor, fromDpi);
}

WPARAM DpiChangedWParam(int scalePercent)
{
    const int dpi = DpiFromScale(scalePercent);
    // Both words carry the same DPI, one for X and one for Y.
    return MAKEWPARAM(dpi, dpi);
}

CRect SuggestedDpiRect(const CRect& window, int oldScale, int newScale)
{
    if (oldScale <= 0 || newScale <= 0)
        return window;
    const auto scaled = [&](LONG length) {
        // The product is taken in 64 bits so it cannot overflow. Example: a width of 800 going
        // from scale 100 to 150 becomes 1200, and the top-left corner stays where it was.
        return static_cast<LONG>(static_cast<long long>(length) * newScale / oldScale);
    };
    return CRect(window.left, window.top, window.left + scaled(window.Width()), window.top + scaled(window.Height()));
}

void NotifyDpiChange(HWND hwnd, const CRect& window, int oldScale, int newScale)
{
    if (oldScale == newScale || oldScale <= 0 || newScale <= 0)
        return;
    // A RECT the handler may read during the send, as the desktop hands it.
    RECT suggested = SuggestedDpiRect(window, oldScale, newScale);
    SendMessageW(hwnd, WM_DPICHANGED, DpiChangedWParam(newScale), reinterpret_cast<LPARAM>(&suggested));
}

} // namespace SOUI
