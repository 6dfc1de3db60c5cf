/*
 * Passes window icons and a minimum size to the window manager as hints, and reports whether an
 * X11 window manager supports the vertical-maximize state.
 */
#include "soui_gtk/gtk_window_hints.h"

#include <gdk/gdkx.h>

namespace SOUI {

void SetGtkWindowIcons(GtkWindow* window, const std::vector<SAutoRefPtr<SBitmap>>& icons)
{
    GList* list = nullptr;
    for (const SAutoRefPtr<SBitmap>& icon : icons) {
        cairo_surface_t* surface = icon->Surface();
        // Each icon is copied into a new pixbuf; icons that cannot be converted are skipped.
        if (GdkPixbuf* pb = gdk_pixbuf_get_from_surface(surface, 0, 0, icon->Width(), icon->Height()))
            list = g_list_append(list, pb);
    }
    gtk_window_set_icon_list(window, list);
    // GTK keeps its own references, so the list and the pixbufs' references are freed here.
    g_list_free_full(list, g_object_unref);
}

void SetGtkWindowMinSize(GtkWindow* window, CSize minSize)
{
    GdkGeometry geometry{};
    geometry.min_width = minSize.cx;
    geometry.min_height = minSize.cy;
    const bool limited = minSize.cx > 0 || minSize.cy > 0;
    // If neither side is positive, no hint flag is set, which clears any earlier minimum size.
    gtk_window_set_geometry_hints(window, nullptr, &geometry, limited ? GDK_HINT_MIN_SIZE : GdkWindowHints{});
}

bool WindowManagerMaximizes(GtkWidget* window)
{
    GdkScreen* screen = gtk_widget_get_screen(window);
    // Screens that are not X11 always return false.
    return GDK_IS_X11_SCREEN(screen) &&
           gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_WM_STATE_MAXIMIZED_VERT"));
}

} // namespace SOUI
