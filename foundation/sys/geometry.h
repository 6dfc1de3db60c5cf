#pragma once
// Small window and geometry routines.

#include "win/types.h"
#include "win/window_state.h"

// Shows and switches to the window when it is one; always 1.
int SwitchToWindow(HWND window);
// Moves the rectangle, keeping its size, to lie inside the bounds; 0 when
// either is null or the rectangle is wider or taller than the bounds.
int MoveRectInside(RECT* rect, const RECT* bounds);
// floor(value × percent / 100 + 0.5), in single precision.
int ScaleByPercent(int value, int percent);
// Shrinks a size to fit 395 x 295 keeping its ratio; never enlarges. A size
// with a side of 0 or less is left as it is.
void FitSizeToBox(double& width, double& height);
