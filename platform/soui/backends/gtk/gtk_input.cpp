/*
 * Translates GDK key, button and scroll input into Win32-style values: virtual-key codes, typed
 * characters, MK_ button and modifier flags, button messages and wheel deltas. Each function
 * depends only on its arguments and keeps no state.
 */
#include "soui_gtk/gtk_input.h"

#include <cmath>

namespace SOUI {

UINT VkFromKeyval(guint keyval)
{
    const guint upper = gdk_keyval_to_upper(keyval);
    // Letters are matched through their upper case, so GDK_KEY_c and GDK_KEY_C both give 'C'.
    if (upper >= GDK_KEY_A && upper <= GDK_KEY_Z)
        return 'A' + (upper - GDK_KEY_A);
    // Only the main-row digits match; keypad digits return 0.
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)
        return '0' + (keyval - GDK_KEY_0);
    // F1 to F12 are consecutive, so F5 gives VK_F1 + 4. Keys above F12 return 0.
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12)
        return VK_F1 + (keyval - GDK_KEY_F1);
    switch (keyval) {
    case GDK_KEY_BackSpace:
        return VK_BACK;
    case GDK_KEY_Tab:
    // Shift+Tab arrives as ISO_Left_Tab.
    case GDK_KEY_ISO_Left_Tab:
        return VK_TAB;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
        return VK_RETURN;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
        return VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
        return VK_CONTROL;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
        return VK_MENU;
    case GDK_KEY_Escape:
        return VK_ESCAPE;
    case GDK_KEY_space:
        return VK_SPACE;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
        return VK_PRIOR;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
        return VK_NEXT;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
        return VK_END;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
        return VK_HOME;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
        return VK_LEFT;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
        return VK_UP;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
        return VK_RIGHT;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
        return VK_DOWN;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert:
        return VK_INSERT;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
        return VK_DELETE;
    default:
        return 0;
    }
}

wchar_t CharFromKeyval(guint keyval, GdkModifierType state)
{
    // Shortcuts (Ctrl+C, Alt+F) type nothing; Delete has no character on the desktop.
    if (state & (GDK_CONTROL_MASK | GDK_MOD1_MASK))
        return 0;
    const guint32 ch = gdk_keyval_to_unicode(keyval);
    // 0x7F is the delete character. Code points above 0xFFFF are dropped because only one wchar_t
    // is returned.
    if (ch == 0 || ch == 0x7F || ch > 0xFFFF)
        return 0;
    return static_cast<wchar_t>(ch);
}

namespace {
WPARAM ButtonBit(guint button)
{
    switch (button) {
    case 1:
        return MK_LBUTTON;
    case 2:
        return MK_MBUTTON;
    case 3:
        return MK_RBUTTON;
    default:
        return 0;
    }
}
} // namespace

WPARAM MouseKeys(GdkModifierType state, GdkEventType type, guint button)
{
    WPARAM keys = 0;
    // GDK's state holds the buttons as they were before the event.
    if (state & GDK_BUTTON1_MASK)
        keys |= MK_LBUTTON;
    if (state & GDK_BUTTON2_MASK)
        keys |= MK_MBUTTON;
    if (state & GDK_BUTTON3_MASK)
        keys |= MK_RBUTTON;
    if (state & GDK_SHIFT_MASK)
        keys |= MK_SHIFT;
    if (state & GDK_CONTROL_MASK)
        keys |= MK_CONTROL;
    // A press then adds its button and a release removes it, so the result shows the state after
    // the event. Releasing the left button with BUTTON1_MASK set gives no MK_LBUTTON.
    if (type == GDK_BUTTON_PRESS || type == GDK_2BUTTON_PRESS)
        keys |= ButtonBit(button);
    else if (type == GDK_BUTTON_RELEASE)
        keys &= ~ButtonBit(button);
    return keys;
}

UINT ButtonMessage(GdkEventType type, guint button)
{
    const bool dbl = type == GDK_2BUTTON_PRESS;
    const bool down = type == GDK_BUTTON_PRESS;
    const bool up = type == GDK_BUTTON_RELEASE;
    // Other event types, such as a triple press, give 0.
    if (!dbl && !down && !up)
        return 0;
    // Buttons 4 and up give 0.
    switch (button) {
    case 1:
        return dbl ? WM_LBUTTONDBLCLK : down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case 2:
        return dbl ? WM_MBUTTONDBLCLK : down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    case 3:
        return dbl ? WM_RBUTTONDBLCLK : down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    default:
        return 0;
    }
}

int WheelDelta(GdkScrollDirection direction, double smoothDy)
{
    switch (direction) {
    case GDK_SCROLL_UP:
        return WHEEL_DELTA;
    case GDK_SCROLL_DOWN:
        return -WHEEL_DELTA;
    case GDK_SCROLL_SMOOTH:
        // A positive smooth dy scrolls down, hence the negation. With WHEEL_DELTA 120, dy 0.25
        // gives -30. Horizontal directions give 0.
        return static_cast<int>(std::lround(-smoothDy * WHEEL_DELTA));
    default:
        return 0;
    }
}

} // namespace SOUI
