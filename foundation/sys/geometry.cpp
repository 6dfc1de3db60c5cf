/*
 * Small window and rectangle helpers that work through the platform's window calls and plain
 * arithmetic.
 */
#include "sys/geometry.h"

#include <cmath>

#include "win/window.h"

int SwitchToWindow(HWND window)
{
    if (IsWindow(window)) {
        ShowWindow(window, SW_SHOW);
        SwitchToThisWindow(window, TRUE);
    }
    return 1;
}

int MoveRectInside(RECT* rect, const RECT* bounds)
{
    if (rect == nullptr || bounds == nullptr)
        return 0;
    const LONG width = rect->right - rect->left;
    const LONG height = rect->bottom - rect->top;
    // A rectangle too big to fit is left untouched.
    if (width > bounds->right - bounds->left || height > bounds->bottom - bounds->top)
        return 0;
    LONG dx = 0;
    LONG dy = 0;
    // The left and top edges take precedence. For example left 90 and right 110 inside 0..100
    // gives dx -10, so the rectangle becomes 80..100.
    if (rect->left < bounds->left)
        dx = bounds->left - rect->left;
    else if (rect->right > bounds->right)
        dx = bounds->right - rect->right;
    if (rect->top < bounds->top)
        dy = bounds->top - rect->top;
    else if (rect->bottom > bounds->bottom)
        dy = bounds->bottom - rect->bottom;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return 1;
}

int ScaleByPercent(int value, int percent)
{
    // Adding 0.5 before floor rounds halves up. For example 3 at 50% gives floor(1.5 + 0.5) = 2,
    // while -2.5 becomes -2.
    return static_cast<int>(std::floor(static_cast<float>(value) * static_cast<float>(percent) / 100.0f + 0.5f));
}

void FitSizeToBox(double& width, double& height)
{
    constexpr double boxW = 395;
    constexpr double boxH = 295;
    // The negated tests also turn NaN sides away.
    if (!(width > 0) || !(height > 0))
        return;
    const double ratio = height / width;
    double w = width;
    double h = height;
    bool fitBox = false;
    // For 800x600, h becomes 295 and w 393.3, which fits, so the result is 393.3x295. For 500x100
    // the height already fits but w = 500 is too wide, so the code below gives 395x79. A size such
    // as 200x100 is returned as it is.
    if (height >= boxH) {
        h = boxH;
        w = boxH / ratio;
        fitBox = w > boxW;
    }
    if (!fitBox && w < boxW) {
        width = w;
        height = h;
        return;
    }
    if (ratio * boxW < boxH) {
        width = boxW;
        height = ratio * boxW;
    } else {
        width = boxH / ratio;
        height = boxH;
    }
}
