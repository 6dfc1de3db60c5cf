/*
 * Connects one GTK window's drag-destination signals to the kit's DeliverDragEnter/Over/Leave/Drop
 * for its HWND, accepting only the kUriListFormat target. A motion with a new context resets the
 * state, keeps a reference to the context and requests the data. Until OnData has built an
 * SDataObject and entered, motions answer with no action. After that, each motion reports the
 * target's effect. A leave is run from an idle callback, so a motion or drop that follows cancels
 * it. A drop waits for the data, then FinishDrop hands it to the drop target or to the fallback,
 * resets, and finishes the GTK drag.
 */
#include "soui_gtk/gtk_drag_dest.h"

#include <utility>

namespace SOUI {

namespace {

GdkAtom UriListAtom() { return gdk_atom_intern_static_string(kUriListFormat); }

GdkDragAction ActionOf(DROPEFFECT effect)
{
    // The first bit that is set wins, in the order link, copy, move. COPY|MOVE gives COPY.
    if (effect & DROPEFFECT_LINK)
        return GDK_ACTION_LINK;
    if (effect & DROPEFFECT_COPY)
        return GDK_ACTION_COPY;
    if (effect & DROPEFFECT_MOVE)
        return GDK_ACTION_MOVE;
    // An empty action tells the source the drop is refused.
    return GdkDragAction{};
}

} // namespace

SGtkDragDest::SGtkDragDest(GtkWidget* window, HWND hwnd, ToScreen toScreen, Fallback fallback)
    : m_window(window), m_hwnd(hwnd), m_toScreen(std::move(toScreen)), m_fallback(std::move(fallback))
{
    // Static, so the entry outlives the constructor; info and flags are 0.
    static const GtkTargetEntry kUriList = {const_cast<gchar*>(kUriListFormat), 0, 0};
    // Every step is ours: the target decides what a drag may do.
    gtk_drag_dest_set(window, GtkDestDefaults{}, &kUriList, 1,
                      static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
    // The object itself is the user data, which the destructor uses to disconnect all four
    // handlers at once.
    g_signal_connect(window, "drag-motion", G_CALLBACK(OnMotion), this);
    g_signal_connect(window, "drag-leave", G_CALLBACK(OnLeave), this);
    g_signal_connect(window, "drag-drop", G_CALLBACK(OnDrop), this);
    g_signal_connect(window, "drag-data-received", G_CALLBACK(OnData), this);
}

SGtkDragDest::~SGtkDragDest()
{
    g_signal_handlers_disconnect_matched(m_window, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    Reset();
}

void SGtkDragDest::Reset()
{
    // A pending idle leave is removed, or it would later run on a drag that has ended or on a
    // destroyed object.
    if (m_leaveIdle != 0)
        g_source_remove(std::exchange(m_leaveIdle, 0));
    if (m_ctx != nullptr)
        g_object_unref(std::exchange(m_ctx, nullptr));
    m_data = nullptr;
    m_uriList.clear();
    m_entered = false;
    m_dropping = false;
}

void SGtkDragDest::Begin(GdkDragContext* ctx, guint time)
{
    // The target sees a leave for each enter before a new drag starts.
    if (m_entered)
        DeliverDragLeave(m_hwnd);
    Reset();
    // Held until Reset, so the context stays valid across signals.
    m_ctx = static_cast<GdkDragContext*>(g_object_ref(ctx));
    // The reply arrives later in OnData.
    gtk_drag_get_data(m_window, ctx, UriListAtom(), time);
}

void SGtkDragDest::Status(DROPEFFECT effect, guint time)
{
    GdkDragAction action = ActionOf(effect);
    // A source that does not offer the target's action gets its own.
    if (action != 0 && (gdk_drag_context_get_actions(m_ctx) & action) == 0)
        action = gdk_drag_context_get_suggested_action(m_ctx);
    gdk_drag_status(m_ctx, action, time);
}

void SGtkDragDest::Enter(guint time)
{
    m_entered = true;
    // m_pt was set by Follow from the latest motion or drop.
    const DROPEFFECT effect = DeliverDragEnter(m_hwnd, m_data, m_pt);
    // During a drop no status is sent; FinishDrop ends the drag instead.
    if (!m_dropping)
        Status(effect, time);
}

void SGtkDragDest::Follow(GdkDragContext* ctx, gint x, gint y, guint time)
{
    // A leave that a motion or a drop follows was no leave.
    if (m_leaveIdle != 0)
        g_source_remove(std::exchange(m_leaveIdle, 0));
    m_pt = m_toScreen(x, y);
    // The first motion, or a new drag's context, starts over.
    if (ctx != m_ctx)
        Begin(ctx, time);
}

gboolean SGtkDragDest::OnMotion(GtkWidget*, GdkDragContext* ctx, gint x, gint y, guint time, gpointer data)
{
    auto* self = static_cast<SGtkDragDest*>(data);
    self->Follow(ctx, x, y, time);
    if (self->m_entered)
        self->Status(DeliverDragOver(self->m_hwnd, self->m_pt), time);
    else
        gdk_drag_status(ctx, GdkDragAction{}, time); // until the data is here
    return TRUE;
}

void SGtkDragDest::OnLeave(GtkWidget*, GdkDragContext* ctx, guint, gpointer data)
{
    auto* self = static_cast<SGtkDragDest*>(data);
    // Only the current drag's leave counts; one during a drop is ignored, and only one idle is
    // scheduled.
    if (ctx == self->m_ctx && !self->m_dropping && self->m_leaveIdle == 0)
        self->m_leaveIdle = g_idle_add(&SGtkDragDest::OnLeaveIdle, self);
}

gboolean SGtkDragDest::OnLeaveIdle(gpointer data)
{
    auto* self = static_cast<SGtkDragDest*>(data);
    // Cleared first, so Reset does not try to remove the source being dispatched now.
    self->m_leaveIdle = 0;
    if (self->m_entered)
        DeliverDragLeave(self->m_hwnd);
    self->Reset();
    return G_SOURCE_REMOVE;
}

gboolean SGtkDragDest::OnDrop(GtkWidget*, GdkDragContext* ctx, gint x, gint y, guint time, gpointer data)
{
    auto* self = static_cast<SGtkDragDest*>(data);
    self->Follow(ctx, x, y, time);
    self->m_dropping = true;
    // If the data has not come yet, OnData finishes the drop when it does.
    if (self->m_data)
        self->FinishDrop(time);
    return TRUE;
}

void SGtkDragDest::OnData(GtkWidget*, GdkDragContext* ctx, gint, gint, GtkSelectionData* sel, guint, guint time,
                          gpointer data)
{
    auto* self = static_cast<SGtkDragDest*>(data);
    // Replies for an earlier context, and repeated replies, are ignored.
    if (ctx != self->m_ctx || self->m_data)
        return;
    const guchar* bytes = gtk_selection_data_get_data(sel);
    const gint length = gtk_selection_data_get_length(sel);
    // Empty or failed data still yields an SDataObject, with no URI list set.
    if (bytes != nullptr && length > 0)
        self->m_uriList.assign(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    self->m_data = AdoptRef(new SDataObject);
    if (!self->m_uriList.empty())
        self->m_data->SetData(kUriListFormat, self->m_uriList);
    if (self->m_dropping)
        self->FinishDrop(time);
    else
        self->Enter(time);
}

void SGtkDragDest::FinishDrop(guint time)
{
    bool taken = false;
    // A window with a drop target is entered first if needed. The drop is taken when its effect is
    // not DROPEFFECT_NONE.
    if (GetDragDropTarget(m_hwnd) != nullptr) {
        if (!m_entered)
            Enter(time);
        taken = DeliverDragDrop(m_hwnd, m_data, m_pt) != DROPEFFECT_NONE;
    } else if (m_fallback && !m_uriList.empty()) {
        m_fallback(m_uriList);
        taken = true;
    }
    // Referenced again because Reset drops m_ctx.
    GdkDragContext* ctx = static_cast<GdkDragContext*>(g_object_ref(m_ctx));
    Reset();
    // The third argument is FALSE, so the source is never asked to delete the data.
    gtk_drag_finish(ctx, taken ? TRUE : FALSE, FALSE, time);
    g_object_unref(ctx);
}

} // namespace SOUI
