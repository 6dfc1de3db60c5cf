// A real drag between two windows on the X server (XDND): a GTK drag source
// offering a text/uri-list, dragged with XTest onto a host window, reaches
// the drop target of the control under the pointer; only the local file of
// the list is dropped.

#include "xvfb_desktop.h"

#include <algorithm>
#include <string>
#include <vector>

#include "../recording_drop_target.h"
#include "soui/drop_target.h"

using namespace SOUI;
using namespace xvfbtest;

namespace {

using XvfbDragTest = XvfbTest;

void OfferUris(GtkWidget*, GdkDragContext*, GtkSelectionData* sel, guint, guint, gpointer)
{
    static gchar first[] = "file:///tmp/dropped%20one.heic";
    static gchar second[] = "http://example.com/remote.jpg";
    gchar* uris[] = {first, second, nullptr};
    gtk_selection_data_set_uris(sel, uris);
}

bool Logged(const std::vector<std::wstring>& log, const std::wstring& line)
{
    return std::find(log.begin(), log.end(), line) != log.end();
}

} // namespace

TEST_F(XvfbDragTest, AFileDraggedFromAnotherWindowReachesTheTargetUnderThePointer)
{
    SHostWnd host(L"LAYOUT:droppable");
    ASSERT_NE(host.Create(nullptr, 10, 10), nullptr);
    ASSERT_TRUE(ShowAndWait(host, *backend));
    std::vector<std::wstring> log;
    SWindow* zone = host.FindChildByName(L"drop_zone");
    ASSERT_NE(zone, nullptr);
    ASSERT_TRUE(host.RegisterDragDrop(zone->GetSwnd(), AdoptRef(new RecordingTarget(log, L"drop_zone"))));
    ASSERT_EQ(RegisterDragDrop(host.m_hWnd, host.GetDropTarget()), S_OK);

    // The source: a plain GTK window to the right of the host.
    GtkWidget* source = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(source), 100, 100);
    gtk_window_move(GTK_WINDOW(source), 480, 40);
    static const GtkTargetEntry kUriList = {const_cast<gchar*>("text/uri-list"), 0, 0};
    gtk_drag_source_set(source, GDK_BUTTON1_MASK, &kUriList, 1,
                        static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_LINK));
    g_signal_connect(source, "drag-data-get", G_CALLBACK(OfferUris), nullptr);
    gtk_widget_show(source);
    ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(source) != FALSE; }));
    ServeEventsSoFar();

    // Press on the source and move in steps onto the drop zone.
    Display* dpy = XDisplay();
    const SOUI::CPoint from = XOrigin(source);
    const SOUI::CPoint to = host.ClientToScreen(zone->GetWindowRect().CenterPoint());
    XTestFakeMotionEvent(dpy, -1, from.x + 50, from.y + 50, 0);
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XFlush(dpy);
    ServeEventsSoFar();
    for (int i = 1; i <= 20; ++i) {
        XTestFakeMotionEvent(dpy, -1, from.x + 50 + (to.x - from.x - 50) * i / 20,
                             from.y + 50 + (to.y - from.y - 50) * i / 20, 0);
        XFlush(dpy);
        ServeEventsSoFar();
    }
    EXPECT_TRUE(PumpUntil([&] {
        XTestFakeMotionEvent(dpy, -1, to.x, to.y + (log.size() % 2), 0);
        XFlush(dpy);
        return Logged(log, L"drop_zone enter 1") && Logged(log, L"drop_zone over");
    })) << "the drag did not enter the drop zone";
    XTestFakeButtonEvent(dpy, 1, False, 0);
    XFlush(dpy);
    EXPECT_TRUE(PumpUntil([&] { return Logged(log, L"drop_zone drop /tmp/dropped one.heic"); }))
        << "the drop did not reach the target";
    ServeEventsSoFar();
    EXPECT_FALSE(Logged(log, L"drop_zone leave")) << "a drop is no leave";

    gtk_widget_destroy(source);
    host.DestroyWindow();
}
