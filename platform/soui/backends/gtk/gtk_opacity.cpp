#include "soui_gtk/gtk_backend.h"

namespace SOUI {

// The desktop blends the whole window when a compositor runs; without one
// GTK leaves it opaque.
void SGtkBackend::SetWindowOpacity(HWND hwnd, double opacity)
{
    SNativeBackend::SetWindowOpacity(hwnd, opacity);
    if (GtkWidget* window = GetGtkWindow(hwnd))
        gtk_widget_set_opacity(window, GetWindowOpacity(hwnd));
}

} // namespace SOUI
