// The pointer's look on a real GTK window under Xvfb: each look puts its named
// cursor on the window, a look set before the window is shown is there once it
// is, and the X server shows the cursor while the pointer is over the window.

#include <set>
#include <string>

#include "soui_gtk/gtk_cursors.h"
#include "xvfb_desktop.h"

#include <X11/extensions/Xfixes.h>

using namespace SOUI;
using namespace xvfbtest;

namespace {

// The cursor the X server shows now, by the name its theme gave it.
std::string ShownCursorName()
{
    XFixesCursorImage* image = XFixesGetCursorImage(XDisplay());
    if (image == nullptr)
        return {};
    std::string name = image->name != nullptr ? image->name : "";
    XFree(image);
    return name;
}

using CursorXvfbTest = XvfbTest;

} // namespace

TEST_F(CursorXvfbTest, EachLookPutsItsNamedCursorOnTheWindow)
{
    ButtonHost host;
    ASSERT_NE(host.Create(nullptr, 40, 30, 400, 300), nullptr);
    GdkDisplay* display = gdk_display_get_default();
    // Told before the window has a GDK window: kept until it has one.
    backend->SetCursorKind(host.m_hWnd, CursorKind::Wait);
    ASSERT_TRUE(ShowAndWait(host, *backend));
    GdkWindow* gw = gtk_widget_get_window(backend->GetGtkWindow(host.m_hWnd));
    ASSERT_NE(gw, nullptr);
    EXPECT_EQ(gdk_window_get_cursor(gw), GtkCursorFor(display, CursorKind::Wait));

    struct Case {
        CursorKind kind;
        const char* name;
    };
    const Case cases[] = {{CursorKind::Hand, "pointer"},     {CursorKind::IBeam, "text"},
                          {CursorKind::SizeWE, "ew-resize"}, {CursorKind::SizeNS, "ns-resize"},
                          {CursorKind::SizeAll, "move"},     {CursorKind::Wait, "wait"},
                          {CursorKind::Arrow, "default"}};
    std::set<GdkCursor*> seen;
    for (const Case& c : cases) {
        EXPECT_STREQ(CursorName(c.kind), c.name);
        backend->SetCursorKind(host.m_hWnd, c.kind);
        GdkCursor* cursor = gdk_window_get_cursor(gw);
        EXPECT_NE(cursor, nullptr) << "the cursor theme has no " << c.name;
        EXPECT_EQ(cursor, GtkCursorFor(display, c.kind)) << c.name << " is made once per display";
        seen.insert(cursor);
    }
    EXPECT_EQ(seen.size(), std::size(cases)) << "every look has its own cursor";

    // With the pointer over the window, the X server shows the look.
    const CPoint origin = XOrigin(backend->GetGtkWindow(host.m_hWnd));
    XTestFakeMotionEvent(XDisplay(), -1, origin.x + 200, origin.y + 200, 0);
    XFlush(XDisplay());
    for (const Case& c : {cases[1], cases[0]}) {
        backend->SetCursorKind(host.m_hWnd, c.kind);
        gdk_display_flush(display);
        EXPECT_TRUE(PumpUntil([&] { return ShownCursorName() == c.name; }))
            << "the X server shows '" << ShownCursorName() << "', not " << c.name;
    }

    // A window that is gone is ignored.
    host.DestroyWindow();
    backend->SetCursorKind(host.m_hWnd, CursorKind::Hand);
}
