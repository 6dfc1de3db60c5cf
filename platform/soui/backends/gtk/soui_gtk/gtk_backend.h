#pragma once
// The desktop backend: one GTK 3 window (on X11) per native window. The host's
// painted frame is shown with cairo; GDK input becomes the Windows-style
// messages the host windows handle. GTK runs on the messaging core's loop
// (GLib's default main context), so it needs no loop of its own.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "soui/native_backend.h"
#include "soui/ref.h"
#include "soui_gtk/gtk_move_drag.h"

namespace SOUI {

class SGtkBackend : public SNativeBackend {
public:
    // Opens the X11 display (DISPLAY); null when there is none.
    static std::unique_ptr<SGtkBackend> Open();
    ~SGtkBackend() override;

    void OnNativeCreated(HWND hwnd, const NativeWndParams& params) override;
    void OnNativeDestroyed(HWND hwnd) override;
    bool CanBlendWindows() const override;
    void ShowWindow(HWND hwnd, int cmd) override;
    void SetWindowPos(HWND hwnd, const CRect& rect, UINT flags) override;
    void SetTitle(HWND hwnd, const std::wstring& title) override;
    void SetIcons(HWND hwnd, const std::vector<SAutoRefPtr<SBitmap>>& icons) override;
    void SetMinSize(HWND hwnd, CSize minSize) override;
    void Present(HWND hwnd) override;
    void BeginMoveDrag(HWND hwnd) override;
    void SetWindowOpacity(HWND hwnd, double opacity) override;
    void PresentFrame(HWND hwnd, SBitmap* frame, const CRect& dirty) override;
    CRect GetMonitorRect(HWND hwnd) const override;
    CRect GetMonitorWorkRect(HWND hwnd) const override;
    int GetMonitorScale(HWND hwnd) const override;
    CPoint GetCursorPos() const override;
    UINT GetCaretBlinkTime() const override;
    void SetCursorKind(HWND hwnd, CursorKind kind) override;
    void OnModalLoopStarted(HWND) override {}

    // The GTK window of a native window, null when it has none.
    GtkWidget* GetGtkWindow(HWND hwnd) const;

    // Files dropped onto a window without a drop target (SOUI::RegisterDragDrop)
    // arrive here as local paths.
    using DropHandler = std::function<void(HWND, const std::vector<std::wstring>&)>;
    void SetDropHandler(DropHandler handler) { m_dropHandler = std::move(handler); }
    // What the drag-and-drop code calls with the dropped text/uri-list.
    void DeliverDrop(HWND hwnd, const std::string& uriList);

    struct Native;

private:
    SGtkBackend() = default;
    void ApplyTopmost(HWND hwnd, bool topmost) override;
    void FlushFrames() override;
    Native* Find(HWND hwnd) const;
    SNativeState* LookupNative(HWND hwnd) override;
    std::vector<HWND> NativeWindows() const override;
    void SizeGtkWindow(Native& n, CSize size);
    void ShapeToFrame(Native& n);
    Native* TransientParent(HWND owner) const;
    void RaiseOwned(HWND owner);
    void PostMouse(Native& n, UINT msg, double x, double y, WPARAM keys);
    void OnConfigure(Native& n, const GdkEventConfigure* e);
    static void ApplyCursor(const Native& n);
    static void DestroyGtkWindow(Native& n);

    static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data);
    static gboolean OnButton(GtkWidget*, GdkEventButton* e, gpointer data);
    static gboolean OnMotion(GtkWidget*, GdkEventMotion* e, gpointer data);
    static gboolean OnLeave(GtkWidget*, GdkEventCrossing* e, gpointer data);
    static gboolean OnScroll(GtkWidget*, GdkEventScroll* e, gpointer data);
    static gboolean OnKey(GtkWidget*, GdkEventKey* e, gpointer data);
    static gboolean OnFocus(GtkWidget*, GdkEventFocus* e, gpointer data);
    static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data);
    static gboolean OnState(GtkWidget*, GdkEventWindowState* e, gpointer data);
    static gboolean OnConfigureEvent(GtkWidget*, GdkEventConfigure* e, gpointer data);
    static void OnRealize(GtkWidget*, gpointer data);
    static void OnScaleFactor(GObject*, GParamSpec*, gpointer data);
    static void OnScreenChanged(GdkScreen*, gpointer data);
    static gboolean SendDisplayChange(gpointer data);

    std::map<HWND, std::unique_ptr<Native>> m_windows;
    // The last button press, for starting a window move from it.
    guint m_pressButton = 0;
    CPoint m_pressRoot;
    guint32 m_pressTime = 0;
    SGtkMoveDrag m_moveDrag;
    DropHandler m_dropHandler;
    // The pending WM_DISPLAYCHANGE, 0 when none.
    guint m_displayIdle = 0;
};

} // namespace SOUI
