#include "uikit/dpi_handler.h"

namespace SOUI {

int NormalizeScale(int rawPercent)
{
    if (rawPercent >= 300)
        return 300;
    if (rawPercent < 125)
        return 100;
    return rawPercent / 25 * 25;
}

int GetWindowDpiScale(HWND hwnd) { return Backend().GetMonitorScale(hwnd); }

} // namespace SOUI
