#pragma once
// Moving a window with the mouse from a press on its caption. The window
// manager does it where it offers to (_NET_WM_MOVERESIZE); without one, GTK's
// stand-in leaves the pointer grabbed after the button is released, so every
// later click is lost. There the window follows the pointer here instead,
// while the button is held.

#include <gtk/gtk.h>

#include "soui/types.h"

namespace SOUI {

class SGtkMoveDrag {
public:
    // Starts moving `window`, whose top-left corner is at `origin`, from a
    // press of `button` at the screen point `press`. Hands the move to the
    // window manager when it offers to move windows.
    void Begin(GtkWidget* window, CPoint origin, guint button, CPoint press, guint32 time);
    bool Moving(GtkWidget* window) const { return window != nullptr && window == m_window; }
    // Pointer motion over the moving window: it follows; a motion without the
    // button held ends the move. True when the event belonged to the move.
    bool OnMotion(GtkWidget* window, const GdkEventMotion* e);
    // The button's release ends the move. True when it belonged to the move.
    bool OnRelease(GtkWidget* window, const GdkEventButton* e);
    // Ends the move (the window is going away, or the move is over).
    void End();

private:
    GtkWidget* m_window = nullptr;
    guint m_button = 0;
    CPoint m_origin;
    CPoint m_press;
};

} // namespace SOUI
