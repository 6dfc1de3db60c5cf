/*
 * Plays a file manager's side of an XDND drag on the X server that GTK opens. A 60x60 GTK pop-up
 * at the screen's top-left offers the paths as a text/uri-list. XTest presses on it and moves the
 * pointer in steps to the target point, waits for the target to accept, runs the caller's hook,
 * then releases. The three signal handlers write into one DragState that lives on DropFilesAt's
 * stack, and the source widget is destroyed before that function returns. The result depends on
 * what those handlers recorded.
 */
#include "uri_drag_source.h"

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "wait.h"

namespace testsupport {
namespace {

// Filled in by the signal handlers and polled by DropFilesAt; `context` stays null until GTK has
// begun the drag.
struct DragState {
    std::vector<std::string> uris;
    GdkDragContext* context = nullptr;
    bool dataTaken = false;
    bool ended = false;
};

void OnBegin(GtkWidget*, GdkDragContext* context, gpointer data) { static_cast<DragState*>(data)->context = context; }

// Answers the target's request for the data with the URIs kept in `state`.
void OnDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint, guint, gpointer data)
{
    auto* state = static_cast<DragState*>(data);
    // These pointers point into the strings in state->uris, so they stay valid only while that
    // vector is unchanged during this call.
    std::vector<gchar*> uris;
    for (std::string& uri : state->uris)
        uris.push_back(uri.data());
    // gtk_selection_data_set_uris takes a null-terminated array.
    uris.push_back(nullptr);
    gtk_selection_data_set_uris(selection, uris.data());
    state->dataTaken = true;
}

void OnEnd(GtkWidget*, GdkDragContext*, gpointer data) { static_cast<DragState*>(data)->ended = true; }

// Handles every event already pending without blocking: the FALSE argument makes each iteration
// return at once when nothing is ready.
void ServeGtk()
{
    while (g_main_context_iteration(nullptr, FALSE) != FALSE) {
    }
}

// Waits for `done`, serving this process's GTK events meanwhile.
bool ServeUntil(const std::function<bool()>& done)
{
    // Each check first handles whatever GTK events are pending, so the handlers run and set the
    // flags that `done` reads.
    return WaitFor([&] {
        ServeGtk();
        return done();
    });
}

} // namespace

bool DropFilesAt(const std::vector<std::string>& paths, int x, int y, std::string& error,
                 const std::function<void()>& whileOver)
{
    // Fails when GTK cannot open the display, for example when DISPLAY is unset.
    if (gtk_init_check(nullptr, nullptr) == FALSE) {
        error = "GTK cannot open the display";
        return false;
    }
    DragState state;
    for (const std::string& path : paths) {
        // Returns null for a relative path; the URI is copied into state.uris and the GLib string
        // is freed at once.
        gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
        if (uri == nullptr) {
            error = "not an absolute path: " + path;
            return false;
        }
        state.uris.emplace_back(uri);
        g_free(uri);
    }

    // The source sits in the screen's top-left corner, away from the target;
    // a pop-up, so that a window manager neither moves nor frames it.
    GtkWidget* source = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_set_default_size(GTK_WINDOW(source), 60, 60);
    gtk_window_move(GTK_WINDOW(source), 0, 0);
    // The info and flags fields are 0; the target list offers only this one type.
    static const GtkTargetEntry kUriList = {const_cast<gchar*>("text/uri-list"), 0, 0};
    gtk_drag_source_set(source, GDK_BUTTON1_MASK, &kUriList, 1,
                        static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_LINK));
    g_signal_connect(source, "drag-begin", G_CALLBACK(OnBegin), &state);
    g_signal_connect(source, "drag-data-get", G_CALLBACK(OnDataGet), &state);
    g_signal_connect(source, "drag-end", G_CALLBACK(OnEnd), &state);
    gtk_widget_show(source);
    // XTranslateCoordinates below needs the X window, which exists only once the source is mapped.
    if (!ServeUntil([&] { return gtk_widget_get_mapped(source) != FALSE; })) {
        gtk_widget_destroy(source);
        error = "the drag source window was not mapped";
        return false;
    }
    Display* dpy = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    int fromX = 0;
    int fromY = 0;
    Window child = 0;
    // Point (30, 30) is the middle of the 60x60 source, turned into root-window coordinates for
    // the fake press.
    XTranslateCoordinates(dpy, GDK_WINDOW_XID(gtk_widget_get_window(source)), DefaultRootWindow(dpy), 30, 30, &fromX,
                          &fromY, &child);

    // Press on the source, then move in steps so that GTK starts the drag
    // and the target sees it enter.
    XTestFakeMotionEvent(dpy, -1, fromX, fromY, 0);
    // The press must land on the source while it holds the pointer, so that GTK can start a drag
    // with button 1.
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XFlush(dpy);
    ServeGtk();
    constexpr int kSteps = 20;
    for (int i = 1; i <= kSteps; ++i) {
        // Integer interpolation toward the target. With fromX 30, x 530 and i 10, the pointer goes
        // to 30 + 500 * 10 / 20 = 280, and it reaches exactly x on the last step.
        XTestFakeMotionEvent(dpy, -1, fromX + (x - fromX) * i / kSteps, fromY + (y - fromY) * i / kSteps, 0);
        XFlush(dpy);
        ServeGtk();
    }
    // The target's answer (an action it accepts) arrives as the pointer moves over it.
    int wiggle = 0;
    const bool accepted = ServeUntil([&] {
        // Alternates between y + 1 and y on each check, so the pointer keeps moving over the
        // target while it waits for the target's answer.
        XTestFakeMotionEvent(dpy, -1, x, y + (++wiggle % 2), 0);
        XFlush(dpy);
        return state.context != nullptr && gdk_drag_context_get_selected_action(state.context) != 0;
    });
    // The hook runs only when the target accepted, while the button is still held.
    if (accepted && whileOver)
        whileOver();
    XTestFakeButtonEvent(dpy, 1, False, 0);
    XFlush(dpy);
    // Each wait has its own bound, and the data flag is checked even after the drag-end wait has
    // failed, so the error below can tell which step did not happen.
    const bool finished = ServeUntil([&] { return state.ended; });
    const bool taken = ServeUntil([&] { return state.dataTaken; });
    // Destroyed before `state` goes out of scope; the last ServeGtk handles the events the
    // destruction queues.
    gtk_widget_destroy(source);
    ServeGtk();
    if (!accepted)
        error = "the target did not accept the drag";
    else if (!finished || !taken)
        error = "the drop did not take the file list";
    return accepted && finished && taken;
}

} // namespace testsupport
