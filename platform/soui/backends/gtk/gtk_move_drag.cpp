/*
 * Moves a window with the pointer. Begin hands the move to the window manager unless the screen is
 * X11 without _NET_WM_MOVERESIZE. In that case it grabs the pointer and records the window,
 * button, start origin and press point. While Moving(window) holds, OnMotion and OnRelease place
 * the window at the origin plus the pointer's offset from the press point. End releases the grab
 * and clears the window and button.
 */
#include "soui_gtk/gtk_move_drag.h"

#include <gdk/gdkx.h>

namespace SOUI {

namespace {

GdkSeat* Seat(GtkWidget* window) { return gdk_display_get_default_seat(gtk_widget_get_display(window)); }

} // namespace

void SGtkMoveDrag::Begin(GtkWidget* window, CPoint origin, guint button, CPoint press, guint32 time)
{
    // Any earlier manual move is ended and its grab released.
    End();
    GdkScreen* screen = gtk_widget_get_screen(window);
    if (!GDK_IS_X11_SCREEN(screen) ||
        gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_WM_MOVERESIZE"))) {
        gtk_window_begin_move_drag(GTK_WINDOW(window), static_cast<gint>(button), press.x, press.y, time);
        return;
    }
    GdkWindow* gdkWindow = gtk_widget_get_window(window);
    // A window that is not realized has no GdkWindow, so nothing moves.
    if (gdkWindow == nullptr)
        return;
    // The pointer stays with the window even when it outruns it.
    if (gdk_seat_grab(Seat(window), gdkWindow, GDK_SEAT_CAPABILITY_ALL_POINTING, FALSE, nullptr, nullptr, nullptr,
                      nullptr) != GDK_GRAB_SUCCESS)
        return;
    // Recorded only after a successful grab, so End's ungrab matches it.
    m_window = window;
    m_button = button;
    m_origin = origin;
    m_press = press;
}

bool SGtkMoveDrag::OnMotion(GtkWidget* window, const GdkEventMotion* e)
{
    if (!Moving(window))
        return false;
    const guint held = (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK) & e->state;
    // No button is held, so the release was missed; the move ends.
    if (held == 0) {
        End();
        return true;
    }
    const CPoint now(static_cast<LONG>(e->x_root), static_cast<LONG>(e->y_root));
    // With origin (100,50), press (120,60) and pointer (150,90), the window goes to (130,80).
    const CPoint to = m_origin + (now - m_press);
    gtk_window_move(GTK_WINDOW(window), to.x, to.y);
    return true;
}

bool SGtkMoveDrag::OnRelease(GtkWidget* window, const GdkEventButton* e)
{
    // Releases of other buttons pass through unhandled.
    if (!Moving(window) || e->button != m_button)
        return false;
    const CPoint now(static_cast<LONG>(e->x_root), static_cast<LONG>(e->y_root));
    const CPoint to = m_origin + (now - m_press);
    gtk_window_move(GTK_WINDOW(window), to.x, to.y);
    End();
    return true;
}

void SGtkMoveDrag::End()
{
    if (m_window != nullptr)
        gdk_seat_ungrab(Seat(m_window));
    m_window = nullptr;
    m_button = 0;
}

} // namespace SOUI
