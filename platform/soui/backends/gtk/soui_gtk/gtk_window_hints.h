#pragma once
// What a GTK window tells the window manager besides its place: its icons
// and the smallest size the user may give it.

#include <gtk/gtk.h>

#include <vector>

#include "soui/ref.h"
#include "soui/render.h"

namespace SOUI {

void SetGtkWindowIcons(GtkWindow* window, const std::vector<SAutoRefPtr<SBitmap>>& icons);
// `minSize` in GTK's pixels; an empty size lifts the limit.
void SetGtkWindowMinSize(GtkWindow* window, CSize minSize);
// Whether a window manager runs that maximises windows; without one the
// backend does it itself.
bool WindowManagerMaximizes(GtkWidget* window);

} // namespace SOUI
