#include "soui_gtk/gtk_backend.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "soui/desktop_services.h"
#include "soui/native_notify.h"
#include "soui/native_state.h"
#include "soui/render.h"
#include "soui_gtk/gtk_cursors.h"
#include "soui_gtk/gtk_drag_dest.h"
#include "soui_gtk/gtk_input.h"
#include "soui_gtk/gtk_start.h"
#include "soui_gtk/gtk_window_hints.h"

namespace SOUI {

struct SGtkBackend::Native : SNativeState {
    SGtkBackend* backend = nullptr;
    HWND hwnd = nullptr;
    GtkWidget* window = nullptr;
    // The monitor scale last told to the window, in percent.
    int scale = 100;
    // The pointer's look over the window, set on its GDK window once it has one.
    CursorKind cursor = CursorKind::Arrow;
    // Where a window maximised without a window manager goes back to.
    CRect normalRect;
    std::unique_ptr<SGtkDragDest> dragDest;
    // The frame size the window's shape was last cut to (translucent windows
    // on a desktop without a compositor).
    CSize shapedSize;
    // GTK's factor from its own (application) pixels to the screen's.
    int Factor() const { return std::max(1, gtk_widget_get_scale_factor(window)); }
};

// Native windows are placed and sized in screen pixels, as the host windows
// scale their content to the monitor themselves; GTK counts in pixels of its
// scale factor (2 on a doubled screen).
namespace {

int ToGtk(LONG screenPixels, int factor) { return static_cast<int>(screenPixels) / factor; }

// Sizes round up, so that a window is never smaller than asked.
int SizeToGtk(LONG screenPixels, int factor)
{
    return std::max(1, (static_cast<int>(screenPixels) + factor - 1) / factor);
}

// A minimum of 0 is no limit, in either unit.
CSize MinSizeToGtk(CSize minSize, int factor)
{
    return CSize(minSize.cx > 0 ? SizeToGtk(minSize.cx, factor) : 0,
                 minSize.cy > 0 ? SizeToGtk(minSize.cy, factor) : 0);
}

} // namespace

std::unique_ptr<SGtkBackend> SGtkBackend::Open()
{
    if (!StartGtk())
        return nullptr;
    std::unique_ptr<SGtkBackend> backend(new SGtkBackend());
    GdkScreen* screen = gdk_screen_get_default();
    g_signal_connect(screen, "monitors-changed", G_CALLBACK(OnScreenChanged), backend.get());
    g_signal_connect(screen, "size-changed", G_CALLBACK(OnScreenChanged), backend.get());
    return backend;
}

SGtkBackend::~SGtkBackend()
{
    // The windows still open go as DestroyWindow takes them, so that their
    // hosts get WM_DESTROY and WM_NCDESTROY (which hands each native window
    // back here); what is left then is only freed.
    for (HWND hwnd : KeysOf(m_windows)) {
        if (::IsWindow(hwnd))
            ::DestroyWindow(hwnd);
    }
    g_signal_handlers_disconnect_matched(gdk_screen_get_default(), G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    if (m_displayIdle != 0)
        g_source_remove(m_displayIdle);
    for (auto& [hwnd, n] : m_windows)
        DestroyGtkWindow(*n);
}

// The handlers are cut off first: nothing GTK emits while the window goes
// may reach the record, which its owner frees only after.
void SGtkBackend::DestroyGtkWindow(Native& n)
{
    n.dragDest.reset();
    g_signal_handlers_disconnect_matched(n.window, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &n);
    gtk_widget_destroy(n.window);
}

SGtkBackend::Native* SGtkBackend::Find(HWND hwnd) const
{
    auto it = m_windows.find(hwnd);
    return it == m_windows.end() ? nullptr : it->second.get();
}

SNativeState* SGtkBackend::LookupNative(HWND hwnd) { return Find(hwnd); }

std::vector<HWND> SGtkBackend::NativeWindows() const { return KeysOf(m_windows); }

GtkWidget* SGtkBackend::GetGtkWindow(HWND hwnd) const
{
    const Native* n = Find(hwnd);
    return n == nullptr ? nullptr : n->window;
}

void SGtkBackend::ApplyTopmost(HWND hwnd, bool topmost)
{
    if (GtkWidget* window = GetGtkWindow(hwnd))
        gtk_window_set_keep_above(GTK_WINDOW(window), topmost ? TRUE : FALSE);
}

bool SGtkBackend::CanBlendWindows() const
{
    GdkScreen* screen = gdk_screen_get_default();
    return screen != nullptr && gdk_screen_get_rgba_visual(screen) != nullptr && gdk_screen_is_composited(screen);
}

void SGtkBackend::OnNativeCreated(HWND hwnd, const NativeWndParams& params)
{
    auto owned = std::make_unique<Native>();
    Native* n = owned.get();
    n->backend = this;
    n->hwnd = hwnd;
    n->params = params;
    n->rect = params.rect;
    const bool popup = params.flags & NWF_POPUP;
    GtkWindow* w = GTK_WINDOW(gtk_window_new(popup ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL));
    n->window = GTK_WIDGET(w);
    // The host draws its own frame and caption.
    gtk_window_set_decorated(w, FALSE);
    gtk_widget_set_app_paintable(n->window, TRUE);
    gtk_window_set_title(w, S_W2U8(params.title).c_str());
    if (!params.className.empty()) {
        const std::string cls = S_W2U8(params.className);
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_window_set_wmclass(w, cls.c_str(), cls.c_str());
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
    if (params.flags & NWF_TRANSLUCENT) {
        // Per-pixel alpha where a compositor can show it; drawn opaque elsewhere.
        if (CanBlendWindows())
            gtk_widget_set_visual(n->window, gdk_screen_get_rgba_visual(gtk_widget_get_screen(n->window)));
    }
    if (params.flags & (NWF_TOOLWINDOW | NWF_POPUP)) {
        gtk_window_set_skip_taskbar_hint(w, TRUE);
        gtk_window_set_skip_pager_hint(w, TRUE);
    }
    if (params.flags & NWF_TOPMOST)
        gtk_window_set_keep_above(w, TRUE);
    if (params.flags & NWF_NOACTIVATE) {
        gtk_window_set_accept_focus(w, FALSE);
        gtk_window_set_focus_on_map(w, FALSE);
    }
    gtk_window_set_resizable(w, (params.flags & NWF_RESIZABLE) ? TRUE : FALSE);
    SetGtkWindowMinSize(w, MinSizeToGtk(params.minSize, n->Factor()));
    if (const Native* parent = TransientParent(params.owner))
        gtk_window_set_transient_for(w, GTK_WINDOW(parent->window));
    if (params.flags & NWF_MODAL)
        gtk_window_set_type_hint(w, GDK_WINDOW_TYPE_HINT_DIALOG);
    SizeGtkWindow(*n, n->rect.Size());
    gtk_window_move(w, ToGtk(n->rect.left, n->Factor()), ToGtk(n->rect.top, n->Factor()));
    gtk_widget_add_events(n->window, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                         GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK |
                                         GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK |
                                         GDK_STRUCTURE_MASK);
    g_signal_connect(n->window, "draw", G_CALLBACK(OnDraw), n);
    g_signal_connect(n->window, "button-press-event", G_CALLBACK(OnButton), n);
    g_signal_connect(n->window, "button-release-event", G_CALLBACK(OnButton), n);
    g_signal_connect(n->window, "motion-notify-event", G_CALLBACK(OnMotion), n);
    g_signal_connect(n->window, "leave-notify-event", G_CALLBACK(OnLeave), n);
    g_signal_connect(n->window, "scroll-event", G_CALLBACK(OnScroll), n);
    g_signal_connect(n->window, "key-press-event", G_CALLBACK(OnKey), n);
    g_signal_connect(n->window, "key-release-event", G_CALLBACK(OnKey), n);
    g_signal_connect(n->window, "focus-in-event", G_CALLBACK(OnFocus), n);
    g_signal_connect(n->window, "focus-out-event", G_CALLBACK(OnFocus), n);
    g_signal_connect(n->window, "delete-event", G_CALLBACK(OnDelete), n);
    g_signal_connect(n->window, "window-state-event", G_CALLBACK(OnState), n);
    g_signal_connect(n->window, "configure-event", G_CALLBACK(OnConfigureEvent), n);
    g_signal_connect_after(n->window, "realize", G_CALLBACK(OnRealize), n);
    n->scale = gtk_widget_get_scale_factor(n->window) * 100;
    g_signal_connect(n->window, "notify::scale-factor", G_CALLBACK(OnScaleFactor), n);
    // Drags go to the window's drop target; without one a drop goes to the drop handler.
    n->dragDest = std::make_unique<SGtkDragDest>(
        n->window, hwnd,
        [n](double x, double y) {
            return CPoint(n->rect.left + static_cast<LONG>(x * n->Factor()),
                          n->rect.top + static_cast<LONG>(y * n->Factor()));
        },
        [this, hwnd](const std::string& uriList) { DeliverDrop(hwnd, uriList); });
    m_windows[hwnd] = std::move(owned);
    Mirror(hwnd);
}

void SGtkBackend::SizeGtkWindow(Native& n, CSize size)
{
    const int cx = SizeToGtk(size.cx, n.Factor());
    const int cy = SizeToGtk(size.cy, n.Factor());
    // GTK makes a window without a child at least 200 x 200 and a fixed-size
    // window as large as its minimum: the minimum is what lets the size through.
    if (n.params.flags & NWF_RESIZABLE)
        gtk_widget_set_size_request(n.window, 1, 1);
    else
        gtk_widget_set_size_request(n.window, cx, cy);
    gtk_window_set_default_size(GTK_WINDOW(n.window), cx, cy);
    gtk_window_resize(GTK_WINDOW(n.window), cx, cy);
}

// The window a window manager keeps `owner`'s window with: the owner, or,
// for an owner that never takes the focus (the dimming layer under a dialog,
// which may not even be shown), the first of its owners that does.
SGtkBackend::Native* SGtkBackend::TransientParent(HWND owner) const
{
    Native* n = Find(owner);
    while (n != nullptr && (n->params.flags & NWF_NOACTIVATE) && n->params.owner != nullptr)
        n = Find(n->params.owner);
    return n;
}

// Owned windows stay above their owner. Without a window manager, or for
// pop-ups that no window manager handles, nobody else keeps them there. A
// hidden owned window (a layer its owner paints) still has its own owned
// windows raised.
void SGtkBackend::RaiseOwned(HWND owner)
{
    for (const auto& [hwnd, n] : m_windows) {
        if (hwnd == owner || n->params.owner != owner)
            continue;
        if (n->visible && gtk_widget_get_realized(n->window))
            gdk_window_raise(gtk_widget_get_window(n->window));
        RaiseOwned(hwnd);
    }
}

void SGtkBackend::OnNativeDestroyed(HWND hwnd)
{
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end())
        return;
    // Out of the table at once, freed once its window is gone.
    const std::unique_ptr<Native> n = std::move(it->second);
    m_windows.erase(it);
    if (m_moveDrag.Moving(n->window))
        m_moveDrag.End();
    DestroyGtkWindow(*n);
    ForgetNative(hwnd);
}

void SGtkBackend::ShowWindow(HWND hwnd, int cmd)
{
    Native* n = Find(hwnd);
    if (n == nullptr)
        return;
    GtkWindow* w = GTK_WINDOW(n->window);
    switch (cmd) {
    case SW_HIDE:
        n->visible = false;
        gtk_widget_hide(n->window);
        if (m_focus == hwnd)
            SetFocus(n->params.owner);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        n->visible = true;
        n->iconic = true;
        gtk_widget_show(n->window);
        gtk_window_iconify(w);
        break;
    case SW_SHOWMAXIMIZED:
        n->visible = true;
        if (std::exchange(n->iconic, false))
            gtk_window_deiconify(w);
        gtk_widget_show(n->window);
        if (!n->zoomed)
            n->normalRect = n->rect;
        n->zoomed = true;
        if (WindowManagerMaximizes(n->window)) {
            // The window manager resizes it; its configure event tells the host.
            gtk_window_maximize(w);
        } else {
            // No window manager does it: the window takes the work area.
            SetWindowPos(hwnd, GetMonitorWorkRect(hwnd), SWP_NOZORDER);
            if (Find(hwnd) == nullptr)
                return; // gone while told of its size
        }
        break;
    default:
        n->visible = true;
        // Restoring a maximised window (not a minimised one) puts it back.
        if (n->zoomed && (cmd == SW_SHOWNORMAL || (cmd == SW_RESTORE && !n->iconic))) {
            n->zoomed = false;
            if (WindowManagerMaximizes(n->window)) {
                gtk_window_unmaximize(w);
            } else {
                SetWindowPos(hwnd, n->normalRect, SWP_NOZORDER);
                n = Find(hwnd); // the window may have gone while told of its size
                if (n == nullptr)
                    return;
            }
        }
        if (n->iconic) {
            n->iconic = false;
            gtk_window_deiconify(w);
        }
        if (cmd == SW_SHOWNOACTIVATE || cmd == SW_SHOWNA || (n->params.flags & NWF_NOACTIVATE)) {
            gtk_window_set_focus_on_map(w, FALSE);
            gtk_widget_show(n->window);
        } else {
            gtk_widget_show(n->window);
            gtk_window_present(w);
            RaiseOwned(hwnd);
            SetFocus(hwnd);
        }
        break;
    }
    Mirror(hwnd);
}

void SGtkBackend::SetWindowPos(HWND hwnd, const CRect& rect, UINT flags)
{
    Native* n = Find(hwnd);
    if (n == nullptr)
        return;
    const CRect old = n->rect;
    const CRect r = ApplyWindowPos(n->rect, rect, flags);
    GtkWindow* w = GTK_WINDOW(n->window);
    if (!(flags & SWP_NOMOVE))
        gtk_window_move(w, ToGtk(r.left, n->Factor()), ToGtk(r.top, n->Factor()));
    if (!(flags & SWP_NOSIZE))
        SizeGtkWindow(*n, r.Size());
    n->rect = r;
    if (!(flags & SWP_NOZORDER) && gtk_widget_get_realized(n->window)) {
        gdk_window_raise(gtk_widget_get_window(n->window));
        RaiseOwned(hwnd);
    }
    FinishWindowPos(hwnd, old, flags);
}

void SGtkBackend::SetIcons(HWND hwnd, const std::vector<SAutoRefPtr<SBitmap>>& icons)
{
    SNativeBackend::SetIcons(hwnd, icons);
    if (Native* n = Find(hwnd))
        SetGtkWindowIcons(GTK_WINDOW(n->window), icons);
}

void SGtkBackend::SetMinSize(HWND hwnd, CSize minSize)
{
    SNativeBackend::SetMinSize(hwnd, minSize);
    if (Native* n = Find(hwnd))
        SetGtkWindowMinSize(GTK_WINDOW(n->window), MinSizeToGtk(minSize, n->Factor()));
}

void SGtkBackend::SetTitle(HWND hwnd, const std::wstring& title)
{
    if (Native* n = Find(hwnd)) {
        n->params.title = title;
        gtk_window_set_title(GTK_WINDOW(n->window), S_W2U8(title).c_str());
    }
}

void SGtkBackend::Present(HWND hwnd)
{
    Native* n = Find(hwnd);
    if (n == nullptr)
        return;
    n->iconic = false;
    n->visible = true;
    gtk_widget_show(n->window);
    gtk_window_deiconify(GTK_WINDOW(n->window));
    gtk_window_present(GTK_WINDOW(n->window));
    RaiseOwned(hwnd);
    Mirror(hwnd);
    ::SetForegroundWindow(hwnd);
    SetFocus(hwnd);
}

void SGtkBackend::BeginMoveDrag(HWND hwnd)
{
    if (Native* n = Find(hwnd); n != nullptr && m_pressButton != 0)
        m_moveDrag.Begin(n->window, CPoint(ToGtk(n->rect.left, n->Factor()), ToGtk(n->rect.top, n->Factor())),
                         m_pressButton, m_pressRoot, m_pressTime);
}

// Without a compositor a translucent window's see-through parts would show
// black: the window is cut to the parts of its frame that are at least half
// covered (its card), on full frames and new sizes. The shape is counted in GTK's pixels, one for each square of
// `factor` x `factor` frame pixels: a square stays when any of its pixels does.
void SGtkBackend::ShapeToFrame(Native& n)
{
    if (!(n.params.flags & NWF_TRANSLUCENT) || CanBlendWindows() || !n.frame || n.frame->Surface() == nullptr)
        return;
    cairo_surface_t* surface = n.frame->Surface();
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    n.shapedSize = CSize(width, height);
    const int f = n.Factor();
    const int cols = (width + f - 1) / f;
    // A soft shadow goes whole: drawn over white, as it would be with nothing
    // to blend with, it read as a light band around the card (around a
    // dialog over its dimmed main window).
    constexpr unsigned kMinAlpha = 128;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    cairo_region_t* region = cairo_region_create();
    std::vector<bool> kept(static_cast<size_t>(cols));
    for (int top = 0; data != nullptr && top < height; top += f) {
        std::fill(kept.begin(), kept.end(), false);
        for (int y = top; y < std::min(height, top + f); ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
            for (int x = 0; x < width; ++x)
                if ((row[x] >> 24) >= kMinAlpha)
                    kept[static_cast<size_t>(x / f)] = true;
        }
        for (int x = 0; x < cols;) {
            while (x < cols && !kept[static_cast<size_t>(x)])
                ++x;
            const int start = x;
            while (x < cols && kept[static_cast<size_t>(x)])
                ++x;
            if (x > start) {
                const cairo_rectangle_int_t run{start, top / f, x - start, 1};
                cairo_region_union_rectangle(region, &run);
            }
        }
    }
    gtk_widget_shape_combine_region(n.window, region);
    cairo_region_destroy(region);
}

void SGtkBackend::PresentFrame(HWND hwnd, SBitmap* frame, const CRect& dirty)
{
    Native* n = Find(hwnd);
    if (n == nullptr)
        return;
    n->frame = frame;
    if (dirty.IsRectEmpty() || (frame != nullptr && frame->Surface() != nullptr &&
                                CSize(cairo_image_surface_get_width(frame->Surface()),
                                      cairo_image_surface_get_height(frame->Surface())) != n->shapedSize))
        ShapeToFrame(*n);
    if (dirty.IsRectEmpty())
        gtk_widget_queue_draw(n->window);
    else
        gtk_widget_queue_draw_area(n->window, ToGtk(dirty.left, n->Factor()), ToGtk(dirty.top, n->Factor()),
                                   SizeToGtk(dirty.Width(), n->Factor()) + 1,
                                   SizeToGtk(dirty.Height(), n->Factor()) + 1);
}

namespace {

GdkMonitor* MonitorOf(GtkWidget* window)
{
    GdkDisplay* display = gdk_display_get_default();
    if (window != nullptr && gtk_widget_get_realized(window))
        return gdk_display_get_monitor_at_window(display, gtk_widget_get_window(window));
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    return primary != nullptr ? primary : gdk_display_get_monitor(display, 0);
}

// One of a monitor's rectangles (`get`: its geometry or its work area) in
// screen pixels; empty without a monitor.
CRect MonitorArea(GdkMonitor* m, void (*get)(GdkMonitor*, GdkRectangle*))
{
    if (m == nullptr)
        return CRect();
    GdkRectangle r;
    get(m, &r);
    const int f = gdk_monitor_get_scale_factor(m);
    return CRect(r.x * f, r.y * f, (r.x + r.width) * f, (r.y + r.height) * f);
}

} // namespace

CRect SGtkBackend::GetMonitorRect(HWND hwnd) const
{
    return MonitorArea(MonitorOf(GetGtkWindow(hwnd)), gdk_monitor_get_geometry);
}

CRect SGtkBackend::GetMonitorWorkRect(HWND hwnd) const
{
    return MonitorArea(MonitorOf(GetGtkWindow(hwnd)), gdk_monitor_get_workarea);
}

int SGtkBackend::GetMonitorScale(HWND hwnd) const
{
    GdkMonitor* m = MonitorOf(GetGtkWindow(hwnd));
    // GTK keeps Xft.dpi in 1024ths of a dot per inch, -1 when unset.
    gint xftDpi = -1;
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_get(settings, "gtk-xft-dpi", &xftDpi, nullptr);
    return DesktopScalePercent(m == nullptr ? 1 : gdk_monitor_get_scale_factor(m), xftDpi > 0 ? xftDpi / 1024.0 : 0);
}

CPoint SGtkBackend::GetCursorPos() const
{
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer == nullptr)
        return CPoint();
    gint x = 0;
    gint y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    // One factor for the whole X screen.
    GdkMonitor* m = MonitorOf(nullptr);
    const int factor = m != nullptr ? std::max(1, gdk_monitor_get_scale_factor(m)) : 1;
    return CPoint(x * factor, y * factor);
}

void SGtkBackend::SetCursorKind(HWND hwnd, CursorKind kind)
{
    if (Native* n = Find(hwnd)) {
        n->cursor = kind;
        ApplyCursor(*n);
    }
}

void SGtkBackend::ApplyCursor(const Native& n)
{
    if (GdkWindow* gw = gtk_widget_get_window(n.window))
        gdk_window_set_cursor(gw, GtkCursorFor(gdk_window_get_display(gw), n.cursor));
}

void SGtkBackend::OnRealize(GtkWidget* widget, gpointer data)
{
    const auto* n = static_cast<Native*>(data);
    ApplyCursor(*n);
    // Only the hint: GTK's own modality would also grab the input of the
    // application's other windows, which the toolkit disables itself.
    if (n->params.flags & NWF_MODAL)
        gdk_window_set_modal_hint(gtk_widget_get_window(widget), TRUE);
}

void SGtkBackend::DeliverDrop(HWND hwnd, const std::string& uriList)
{
    const Native* n = Find(hwnd);
    if (n == nullptr || !n->enabled || !m_dropHandler)
        return;
    const std::vector<std::wstring> paths = ParseUriList(uriList);
    if (!paths.empty())
        m_dropHandler(hwnd, paths);
}

// Mouse input goes to the window holding the capture, in its coordinates.
void SGtkBackend::PostMouse(Native& n, UINT msg, double x, double y, WPARAM keys)
{
    Native* target = &n;
    CPoint pt(static_cast<int>(std::floor(x * n.Factor())), static_cast<int>(std::floor(y * n.Factor())));
    if (m_capture != nullptr && m_capture != n.hwnd) {
        if (Native* c = Find(m_capture)) {
            pt = CPoint(pt.x + n.rect.left - c->rect.left, pt.y + n.rect.top - c->rect.top);
            target = c;
        }
    }
    if (!target->enabled)
        return;
    PostMessageW(target->hwnd, msg, keys, MAKELPARAM(pt.x, pt.y));
}

gboolean SGtkBackend::OnDraw(GtkWidget*, cairo_t* cr, gpointer data)
{
    auto* n = static_cast<Native*>(data);
    // The frame is in screen pixels: one frame pixel to one screen pixel.
    cairo_scale(cr, 1.0 / n->Factor(), 1.0 / n->Factor());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if ((n->params.flags & NWF_TRANSLUCENT) && !n->backend->CanBlendWindows() && n->frame &&
        n->frame->Surface() != nullptr) {
        // Nothing blends the frame with what is behind it: blend it with white.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    const bool painted = n->frame && n->frame->Surface() != nullptr;
    if (painted)
        cairo_set_source_surface(cr, n->frame->Surface(), 0, 0);
    else
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_paint(cr);
    if (painted)
        n->backend->NoteFrameShown();
    return TRUE;
}

void SGtkBackend::FlushFrames() { gdk_display_flush(gdk_display_get_default()); }

gboolean SGtkBackend::OnButton(GtkWidget*, GdkEventButton* e, gpointer data)
{
    auto* n = static_cast<Native*>(data);
    if (e->type == GDK_BUTTON_RELEASE && n->backend->m_moveDrag.OnRelease(n->window, e))
        return TRUE;
    const UINT msg = ButtonMessage(e->type, e->button);
    if (msg == 0)
        return FALSE;
    if (e->type == GDK_BUTTON_PRESS) {
        n->backend->m_pressButton = e->button;
        n->backend->m_pressRoot = CPoint(static_cast<int>(e->x_root), static_cast<int>(e->y_root));
        n->backend->m_pressTime = e->time;
    }
    n->backend->PostMouse(*n, msg, e->x, e->y, MouseKeys(static_cast<GdkModifierType>(e->state), e->type, e->button));
    return TRUE;
}

gboolean SGtkBackend::OnMotion(GtkWidget*, GdkEventMotion* e, gpointer data)
{
    auto* n = static_cast<Native*>(data);
    if (n->backend->m_moveDrag.OnMotion(n->window, e))
        return TRUE;
    n->backend->PostMouse(*n, WM_MOUSEMOVE, e->x, e->y, MouseKeys(static_cast<GdkModifierType>(e->state)));
    return TRUE;
}

// The pointer left the window: hovered controls go back to normal. Not while
// a button is held (the window keeps getting the mouse until it is released,
// and the release's own leave comes then), nor into a child window of ours.
gboolean SGtkBackend::OnLeave(GtkWidget*, GdkEventCrossing* e, gpointer data)
{
    auto* n = static_cast<Native*>(data);
    constexpr guint kButtons = GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK;
    if (e->detail == GDK_NOTIFY_INFERIOR || e->mode == GDK_CROSSING_GRAB || (e->state & kButtons) != 0)
        return FALSE;
    PostMessageW(n->hwnd, WM_MOUSELEAVE, 0, 0);
    return FALSE;
}

gboolean SGtkBackend::OnScroll(GtkWidget*, GdkEventScroll* e, gpointer data)
{
    auto* n = static_cast<Native*>(data);
    const int delta = WheelDelta(e->direction, e->delta_y);
    if (delta == 0 || !n->enabled)
        return TRUE;
    const WPARAM keys = MouseKeys(static_cast<GdkModifierType>(e->state));
    const WPARAM w = (keys & 0xFFFF) | (static_cast<WPARAM>(static_cast<WORD>(static_cast<short>(delta))) << 16);
    // The wheel's position is in screen coordinates.
    PostMessageW(n->hwnd, WM_MOUSEWHEEL, w,
                 MAKELPARAM(static_cast<int>(e->x_root) * n->Factor(), static_cast<int>(e->y_root) * n->Factor()));
    return TRUE;
}

gboolean SGtkBackend::OnKey(GtkWidget*, GdkEventKey* e, gpointer data)
{
    auto* n = static_cast<Native*>(data);
    if (!n->enabled)
        return TRUE;
    // Keys go to the window that has our focus (a drop-down's owner keeps it).
    HWND target = n->backend->m_focus != nullptr ? n->backend->m_focus : n->hwnd;
    const UINT vk = VkFromKeyval(e->keyval);
    const bool down = e->type == GDK_KEY_PRESS;
    if (vk != 0)
        PostMessageW(target, down ? WM_KEYDOWN : WM_KEYUP, vk, 1);
    if (down) {
        if (const wchar_t ch = CharFromKeyval(e->keyval, static_cast<GdkModifierType>(e->state)); ch != 0)
            PostMessageW(target, WM_CHAR, static_cast<WPARAM>(ch), 1);
    }
    return TRUE;
}

gboolean SGtkBackend::OnFocus(GtkWidget*, GdkEventFocus* e, gpointer data)
{
    auto* n = static_cast<Native*>(data);
    if (e->in) {
        // Activated, and perhaps raised by the window manager: its pop-ups go on top again.
        n->backend->RaiseOwned(n->hwnd);
        n->backend->SetFocus(n->hwnd);
    } else if (n->backend->m_focus == n->hwnd) {
        n->backend->SetFocus(nullptr);
    }
    return FALSE;
}

gboolean SGtkBackend::OnDelete(GtkWidget*, GdkEvent*, gpointer data)
{
    // The window manager's close button asks; the host decides.
    auto* n = static_cast<Native*>(data);
    PostMessageW(n->hwnd, WM_CLOSE, 0, 0);
    return TRUE;
}

gboolean SGtkBackend::OnState(GtkWidget*, GdkEventWindowState* e, gpointer data)
{
    auto* n = static_cast<Native*>(data);
    const bool iconic = (e->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    // Only what the window manager changed: other changes (the focus) say
    // nothing of a window maximised without one.
    if (e->changed_mask & GDK_WINDOW_STATE_MAXIMIZED)
        n->zoomed = (e->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    if (iconic != n->iconic) {
        n->iconic = iconic;
        n->backend->Mirror(n->hwnd);
        // A maximised window comes back maximised, as on Windows.
        const WPARAM type = iconic ? SIZE_MINIMIZED : n->zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessageW(n->hwnd, WM_SIZE, type, MAKELPARAM(n->rect.Width(), n->rect.Height()));
    }
    return FALSE;
}

gboolean SGtkBackend::OnConfigureEvent(GtkWidget*, GdkEventConfigure* e, gpointer data)
{
    auto* n = static_cast<Native*>(data);
    n->backend->OnConfigure(*n, e);
    return FALSE;
}

void SGtkBackend::OnConfigure(Native& n, const GdkEventConfigure* e)
{
    const CRect old = n.rect;
    gint x = e->x;
    gint y = e->y;
    if (GdkWindow* gw = gtk_widget_get_window(n.window))
        gdk_window_get_root_origin(gw, &x, &y);
    const int f = n.Factor();
    n.rect = CRect(x * f, y * f, (x + e->width) * f, (y + e->height) * f);
    Mirror(n.hwnd);
    // Moved or resized by the user or the window manager.
    NotifyWindowPosChanged(n.hwnd, old, n.rect, n.zoomed);
}

void SGtkBackend::OnScaleFactor(GObject*, GParamSpec*, gpointer data)
{
    auto* n = static_cast<Native*>(data);
    const int scale = gtk_widget_get_scale_factor(n->window) * 100;
    const int old = std::exchange(n->scale, scale);
    // GTK keeps the window's size in its own pixels, so on the screen it grows
    // or shrinks with the factor, its corner staying where it is. Its
    // configure event may have told that already, or may follow.
    GdkWindow* gw = gtk_widget_get_window(n->window);
    if (gw != nullptr) {
        gint x = 0;
        gint y = 0;
        gdk_window_get_root_origin(gw, &x, &y);
        const int f = n->Factor();
        n->rect = CRect(x * f, y * f, (x + gdk_window_get_width(gw)) * f, (y + gdk_window_get_height(gw)) * f);
        n->backend->Mirror(n->hwnd);
    }
    const CRect& now = n->rect;
    const CRect before(now.left, now.top, now.left + now.Width() * old / scale, now.top + now.Height() * old / scale);
    NotifyDpiChange(n->hwnd, before, old, scale);
}

// Monitors come and go or change size in several steps; the windows hear of
// it once, when the screen has settled.
void SGtkBackend::OnScreenChanged(GdkScreen*, gpointer data)
{
    auto* backend = static_cast<SGtkBackend*>(data);
    if (backend->m_displayIdle == 0)
        backend->m_displayIdle = g_idle_add(&SGtkBackend::SendDisplayChange, backend);
}

gboolean SGtkBackend::SendDisplayChange(gpointer data)
{
    auto* backend = static_cast<SGtkBackend*>(data);
    backend->m_displayIdle = 0;
    std::vector<HWND> windows;
    for (const auto& [hwnd, n] : backend->m_windows)
        windows.push_back(hwnd);
    GdkScreen* screen = gdk_screen_get_default();
    NotifyDisplayChange(std::move(windows), backend->GetMonitorRect(nullptr).Size(),
                        gdk_visual_get_depth(gdk_screen_get_system_visual(screen)));
    return G_SOURCE_REMOVE;
}

} // namespace SOUI
