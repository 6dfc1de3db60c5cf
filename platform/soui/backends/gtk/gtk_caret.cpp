// The caret's blink rate from the desktop's GTK settings.
#include "soui_gtk/gtk_backend.h"

namespace SOUI {

UINT SGtkBackend::GetCaretBlinkTime() const
{
    GtkSettings* settings = gtk_settings_get_default();
    if (settings == nullptr)
        return 0;
    gboolean blink = TRUE;
    gint cycleMs = 0;
    g_object_get(settings, "gtk-cursor-blink", &blink, "gtk-cursor-blink-time", &cycleMs, nullptr);
    if (!blink)
        return INFINITE;
    // GTK gives the whole cycle; the caret is shown for half of it and hidden for the other half.
    return cycleMs > 1 ? static_cast<UINT>(cycleMs / 2) : 0;
}

} // namespace SOUI
