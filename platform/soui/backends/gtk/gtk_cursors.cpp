/*
 * Maps cursor kinds to CSS-style cursor names and hands out GdkCursor objects, created once per
 * display and kind and kept in one process-wide map that owns them. The first request for a
 * display connects to its "closed" signal. The handler for that signal unreferences and erases
 * every cached cursor of that display. Callers get a pointer owned by the cache, which can be null
 * when the theme has no such cursor.
 */
#include "soui_gtk/gtk_cursors.h"

#include <algorithm>
#include <map>
#include <utility>

namespace SOUI {

namespace {

using CursorCache = std::map<std::pair<GdkDisplay*, CursorKind>, GdkCursor*>;

CursorCache& Cache()
{
    // Built on first use and shared by every display.
    static CursorCache cache;
    return cache;
}

// A closed display's cursors go with it.
void OnDisplayClosed(GdkDisplay* display, gboolean, gpointer)
{
    CursorCache& cache = Cache();
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->first.first != display) {
            ++it;
            continue;
        }
        if (it->second != nullptr)
            g_object_unref(it->second);
        // erase returns the next iterator, so the loop stays valid while it removes entries.
        it = cache.erase(it);
    }
}

} // namespace

const char* CursorName(CursorKind kind)
{
    switch (kind) {
    case CursorKind::Hand:
        return "pointer";
    case CursorKind::IBeam:
        return "text";
    case CursorKind::SizeWE:
        return "ew-resize";
    case CursorKind::SizeNS:
        return "ns-resize";
    case CursorKind::SizeAll:
        return "move";
    case CursorKind::Wait:
        return "wait";
    case CursorKind::Cross:
        return "crosshair";
    case CursorKind::Help:
        return "help";
    case CursorKind::SizeNESW:
        return "nesw-resize";
    case CursorKind::SizeNWSE:
        return "nwse-resize";
    case CursorKind::Arrow:
        break;
    }
    // Arrow, and any value not listed above, fall back to "default".
    return "default";
}

GdkCursor* GtkCursorFor(GdkDisplay* display, CursorKind kind)
{
    if (display == nullptr)
        return nullptr;
    CursorCache& cache = Cache();
    const auto key = std::make_pair(display, kind);
    if (const auto it = cache.find(key); it != cache.end())
        return it->second;
    // The handler is connected only once per display, so closing it unreferences each cursor once.
    // The check scans every cached entry.
    const bool first = std::none_of(cache.begin(), cache.end(),
                                    [&](const CursorCache::value_type& e) { return e.first.first == display; });
    if (first)
        g_signal_connect(display, "closed", G_CALLBACK(OnDisplayClosed), nullptr);
    GdkCursor* cursor = gdk_cursor_new_from_name(display, CursorName(kind));
    // A null result is cached too, so a missing cursor is not created again and null is returned
    // each time.
    cache.emplace(key, cursor);
    return cursor;
}

} // namespace SOUI
