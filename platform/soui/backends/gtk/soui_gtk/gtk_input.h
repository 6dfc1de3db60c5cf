#pragma once
// Translation of GDK input to the Windows-style values the host windows
// expect: virtual-key codes, MK_* button and modifier bits, wheel deltas.

#include <gdk/gdk.h>

#include "soui/types.h"

namespace SOUI {

// The virtual-key code for a GDK key value; 0 when there is none.
UINT VkFromKeyval(guint keyval);

// The character a key press types (WM_CHAR), 0 when it types none.
wchar_t CharFromKeyval(guint keyval, GdkModifierType state);

// MK_* bits for a modifier state. A press carries its own button's bit and a
// release drops it, as on the desktop the messages come from.
WPARAM MouseKeys(GdkModifierType state, GdkEventType type = GDK_MOTION_NOTIFY, guint button = 0);

// WM_*BUTTON* message for a button event; 0 for buttons we do not report.
UINT ButtonMessage(GdkEventType type, guint button);

// Wheel delta in 120-unit notches (positive away from the user); 0 for none.
int WheelDelta(GdkScrollDirection direction, double smoothDy);

} // namespace SOUI
