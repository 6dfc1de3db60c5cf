#pragma once
// The pointer's looks as the desktop's named cursors.

#include <gdk/gdk.h>

#include "soui/types.h"

namespace SOUI {

// The standard (CSS) name of a look's cursor.
const char* CursorName(CursorKind kind);

// The display's cursor for a look, made on first use and kept as long as the
// display is open; null when the cursor theme has none of that name (the
// window then shows its parent's pointer).
GdkCursor* GtkCursorFor(GdkDisplay* display, CursorKind kind);

} // namespace SOUI
