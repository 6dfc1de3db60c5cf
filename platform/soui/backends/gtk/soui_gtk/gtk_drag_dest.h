#pragma once
// Drags from other programs onto one GTK window, handed to the window's drop
// target (SOUI::RegisterDragDrop). The data is fetched as the drag enters,
// so the target sees it from its first DragEnter, and the target's effect
// is what the dragging program shows. GTK reports a leave just before every
// drop, so a leave is only told once it is clear no drop follows.

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "soui/drop_target.h"

namespace SOUI {

class SGtkDragDest {
public:
    using ToScreen = std::function<CPoint(double x, double y)>;
    // A drop on a window without a drop target goes here.
    using Fallback = std::function<void(const std::string& uriList)>;

    SGtkDragDest(GtkWidget* window, HWND hwnd, ToScreen toScreen, Fallback fallback);
    ~SGtkDragDest();
    SGtkDragDest(const SGtkDragDest&) = delete;
    SGtkDragDest& operator=(const SGtkDragDest&) = delete;

private:
    static gboolean OnMotion(GtkWidget*, GdkDragContext* ctx, gint x, gint y, guint time, gpointer self);
    static void OnLeave(GtkWidget*, GdkDragContext* ctx, guint time, gpointer self);
    static gboolean OnDrop(GtkWidget*, GdkDragContext* ctx, gint x, gint y, guint time, gpointer self);
    static void OnData(GtkWidget*, GdkDragContext* ctx, gint x, gint y, GtkSelectionData* sel, guint info, guint time,
                       gpointer self);
    static gboolean OnLeaveIdle(gpointer self);

    // Starts following a new drag (asking for its data).
    void Begin(GdkDragContext* ctx, guint time);
    // The drag moved (or dropped) to a point of the window.
    void Follow(GdkDragContext* ctx, gint x, gint y, guint time);
    void Enter(guint time);
    void FinishDrop(guint time);
    void Status(DROPEFFECT effect, guint time);
    void Reset();

    GtkWidget* m_window;
    HWND m_hwnd;
    ToScreen m_toScreen;
    Fallback m_fallback;
    GdkDragContext* m_ctx = nullptr;
    SAutoRefPtr<SDataObject> m_data;
    std::string m_uriList;
    CPoint m_pt;
    bool m_entered = false;
    bool m_dropping = false;
    guint m_leaveIdle = 0;
};

} // namespace SOUI
