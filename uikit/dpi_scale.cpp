#include "uikit/dpi_handler.h"

#include <cmath>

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

int ScaleLength(int length, int scale)
{
    return static_cast<int>(std::floor(static_cast<double>(scale) * length / 100.0 + 0.5));
}

} // namespace SOUI
