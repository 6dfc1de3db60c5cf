#pragma once
// SHostWnd: a native window that owns a tree of controls built from a layout
// resource, paints it into an image surface and routes input to it: the
// mouse to the control under it (or the one holding the capture), keys to the
// focused control, then to accelerators. A Tab (Shift+Tab) that none of them
// took moves the focus to the next (previous) control that can take it, in
// tree order and wrapping around (see focus_nav.h); a control that handles
// Tab itself keeps it.
//
// Layout resource:
//   <SOUI title="..." width="400" height="300" minsize="200,100"
//         translucent="0" resizable="1" toolWindow="0"
//         bigIcon="ICON_LOGO:32" smallIcon="ICON_LOGO:16">
// An icon is an "ICON" resource (or a whole "TYPE:name") and its size.
//     <root colorBkgnd="#fff" layout="vbox"> ...controls... </root>
//   </SOUI>

#include <map>
#include <memory>

#include <pugixml.hpp>

#include "soui/backend.h"
#include "soui/drop_target_dispatcher.h"
#include "soui/input_state.h"
#include "soui/msg_loop.h"
#include "soui/swnd.h"
#include "soui/timeline.h"
#include "soui/tooltip.h"
#include "soui/uidef.h"

namespace SOUI {

class SApplication;

class SHostWnd : public ISwndContainer {
    friend class SApplication;

public:
    explicit SHostWnd(const std::wstring& layoutResId = L"");
    // Destroys a window that is still there, with this class's handling only:
    // close a derived host's window first so that its own handling runs.
    virtual ~SHostWnd();
    SHostWnd(const SHostWnd&) = delete;
    SHostWnd& operator=(const SHostWnd&) = delete;
    // The host whose window `hwnd` is, null for a window no host made or
    // one already destroyed.
    static SHostWnd* FromHwnd(HWND hwnd);

    // Creates the native window and the tree; a zero size takes the layout's.
    // Null when the layout is missing or unreadable.
    HWND Create(HWND owner = nullptr, int x = 0, int y = 0, int cx = 0, int cy = 0);
    HWND CreateEx(HWND owner, DWORD flags, int x, int y, int cx, int cy);
    void DestroyWindow();
    HWND m_hWnd = nullptr;

    SWindow* GetRoot() { return &m_root; }
    SWindow* FindChildByName(const std::wstring& name, int depth = -1) { return m_root.FindChildByName(name, depth); }
    SWindow* FindChildByID(int id, int depth = -1) { return m_root.FindChildByID(id, depth); }
    template <class T>
    T* FindChildByName2(const std::wstring& name, int depth = -1)
    {
        return m_root.FindChildByName2<T>(name, depth);
    }

    void ShowWindow(int cmd);
    bool IsWindowVisible() const;
    CRect GetWindowRect() const;
    CRect GetClientRect() const;
    void SetWindowPos(const CRect& rect, UINT flags = SWP_NOZORDER | SWP_NOACTIVATE);
    void MoveWindow(int x, int y, int cx, int cy) { SetWindowPos(CRect(x, y, x + cx, y + cy)); }
    // Centres on `parent` (or its owner, or the monitor's work area).
    void CenterWindow(HWND parent = nullptr);
    void SetWindowText(const std::wstring& title);
    // The window's class: the application's unless set before Create.
    void SetHostClassName(const std::wstring& name) { m_className = name; }
    std::wstring GetHostClassName() const;
    CPoint ClientToScreen(CPoint pt) const;
    CPoint ScreenToClient(CPoint pt) const;
    // The layout's "minsize" (in layout units) at a scale, or at the window's own.
    CSize GetMinSize(int scale) const;
    CSize GetMinSize() const { return GetMinSize(m_root.GetScale()); }

    // The window's own style classes, seen by its controls before the
    // application's and by no other window; null for none. Set it before the
    // controls that use it are created.
    void SetStylePool(SStylePool* pool) { m_stylePool = pool; }
    SStylePool* GetStylePool() const { return m_stylePool; }

    // Shows this window over its owner (with `cmd`, by default without
    // activating it). Where the desktop cannot blend translucent windows
    // with what lies below, the owner paints this window's frame over its
    // own content instead (only where the owner has drawn) and the native
    // window stays hidden; its place, size and state keep their meaning,
    // and the owner takes no input where it lies, as the window would
    // have. ShowWindow(SW_HIDE) hides it either way.
    void ShowOverOwner(int cmd = SW_SHOWNOACTIVATE);
    // True while the owner paints this window (see ShowOverOwner).
    bool IsPaintedByOwner() const { return m_paintedBy != nullptr; }

    // The loop this window's messages run in.
    virtual SMessageLoop* GetMsgLoop();

    // Paints what is invalid now and presents it, shown or not.
    void UpdateWindow();
    // The painted surface (after UpdateWindow).
    SBitmap* GetSurface() const { return m_surface; }

    // ISwndContainer
    HWND GetHostHwnd() override { return m_hWnd; }
    void OnInvalidateRect(const CRect& rect) override;
    void OnSetSwndCapture(SWND swnd) override;
    void OnReleaseSwndCapture() override;
    SWND GetSwndCapture() override { return m_input.capture; }
    void OnSetSwndFocus(SWND swnd) override;
    SWND GetSwndFocus() override { return m_input.focus; }
    SWND GetSwndHover() override { return m_input.hover; }
    bool OnFireEvent(EventArgs& evt) override;
    bool RegisterTimer(SWND swnd, UINT_PTR id, UINT elapseMs) override;
    void UnregisterTimer(SWND swnd, UINT_PTR id) override;
    void RegisterAccel(DWORD accel, SWND swnd) override;
    void UnregisterAccel(DWORD accel, SWND swnd) override;
    void OnControlDestroyed(SWindow* ctrl) override;
    void RequestRelayout() override;
    CPoint ContainerToScreen(CPoint pt) override;
    pugi::xml_node GetStyle(const std::wstring& name) override;
    bool IsFocusCueShown() override { return m_focusCue; }
    bool RegisterDragDrop(SWND swnd, IDropTarget* target) override
    {
        return m_dropTarget->RegisterDragDrop(swnd, target);
    }
    bool UnregisterDragDrop(SWND swnd) override { return m_dropTarget->UnregisterDragDrop(swnd); }
    // The window's drop target, which keeps its controls' targets and hands
    // drags to them; register it for the window (SOUI::RegisterDragDrop) to
    // take drops.
    SDropTargetDispatcher* GetDropTarget() const { return m_dropTarget; }
    // Ticked every kTimelineFrameMs while the window exists and has handlers.
    bool RegisterTimelineHandler(ITimelineHandler* handler) override;
    bool UnregisterTimelineHandler(ITimelineHandler* handler) override;

    // The window procedure's work: the host's own message map. Window bases
    // override it and call it where their maps need the host's handling.
    virtual bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

protected:
    // Applies the layout root's attributes, then builds the children. Window
    // bases override it to apply their styles before the children exist.
    virtual bool InitFromXml(pugi::xml_node root);
    // Reads the window's own attributes of the layout root (size, flags, title).
    void ReadWindowAttributes(pugi::xml_node root);
    static bool IsWindowAttribute(const std::wstring& name);
    virtual int OnCreate();
    // WM_DESTROY: the window is going, the tree is still whole.
    virtual void OnDestroy();
    // Keys nobody took (not the focused control, not an accelerator, not
    // focus navigation).
    virtual bool OnKeyUnhandled(UINT vk);
    // Tab navigation: moves the focus; false when no control can take it.
    bool MoveFocusByTab(bool backward);
    // Shows or hides the focused control's ring: keys that move the focus
    // show it, a mouse press hides it.
    void SetFocusCue(bool shown);
    // Events that bubbled out of the tree; true when handled.
    virtual bool OnEvent(EventArgs& evt);
    virtual void OnScaleChanged(int scale);
    // The native window is gone; the object may delete itself here.
    virtual void OnFinalMessage(HWND) {}

    LRESULT OnMouseEvent(UINT msg, WPARAM wParam, LPARAM lParam);
    bool OnKeyEvent(UINT msg, WPARAM wParam, LPARAM lParam);
    void OnSize(int cx, int cy);
    // Lays out what waits; draws and presents what is invalid unless the
    // window is hidden and `evenHidden` is false.
    void Paint(bool evenHidden);
    void UpdateHover(SWindow* hit, WPARAM wParam, LPARAM lParam);
    // WM_SYSCOMMAND: minimise, maximise, restore and move; false for the others.
    bool OnSysCommand(WPARAM command);
    // Hands the layout's icons to the desktop.
    void ApplyIcons();
    void UpdateCursor(SWindow* under, CPoint pt);
    // Overlays (see ShowOverOwner): painting them into this frame, and
    // letting go of them or of the owner that paints this window.
    void PaintOverlays(SRenderTarget& rt);
    // Whether a painted overlay lies over a point of this window's client area.
    bool CoveredByOverlay(CPoint client) const;
    void InvalidatePaintedArea();
    // The part of the owner under `dirty`, a rectangle of this window.
    void InvalidatePaintedArea(const CRect& dirty);
    void StopBeingPainted();
    void DropOverlays();

    static LRESULT HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static void ControlTimerProc(HWND hwnd, UINT msg, UINT_PTR id, DWORD time);
    // The timeline's window timer, apart from the controls' (which count up
    // from 0x10000) and the low ids windows use themselves.
    static constexpr UINT_PTR kTimelineTimerId = 0x7FFFFF01;
    static void TimelineTimerProc(HWND hwnd, UINT msg, UINT_PTR id, DWORD time);
    void StartTimeline();

    std::wstring m_layoutId;
    std::unique_ptr<pugi::xml_document> m_layout;
    SWindow m_root;
    SAutoRefPtr<SBitmap> m_surface;
    CRect m_dirty;
    bool m_paintPosted = false;
    bool m_layoutPending = true;
    bool m_translucent = false;
    DWORD m_flags = 0;
    CSize m_size;
    SLayoutSize m_minSize[2];
    // The layout's big and small icons: resource id and size in pixels.
    struct IconSource {
        std::wstring resId;
        int size = 0;
    };
    IconSource m_icons[2];
    std::wstring m_className;
    SAutoRefPtr<SStylePool> m_stylePool;
    std::wstring m_title;
    NativeWndParams m_params;

    SAutoRefPtr<SDropTargetDispatcher> m_dropTarget;
    SInputState m_input;
    DWORD m_modifiers = 0;
    bool m_focusCue = false;
    std::map<DWORD, std::vector<SWND>> m_accels;
    struct ControlTimer {
        SWND swnd;
        UINT_PTR id;
    };
    std::map<UINT_PTR, ControlTimer> m_timers;
    STimelineHandlers m_timeline;
    UINT_PTR m_nextTimer = 0x10000;
    IToolTip* m_tip = nullptr;
    // The tip text last given to m_tip.
    std::wstring m_tipText;
    CursorKind m_cursorKind = CursorKind::Arrow;
    // Windows this one paints over its content, oldest first.
    std::vector<SHostWnd*> m_overlays;
    // The owner that paints this window, null when it shows itself.
    SHostWnd* m_paintedBy = nullptr;

private:
    static const AttrTable<SHostWnd>& WindowAttributes();
};

// A modal dialog: DoModal runs a nested loop until EndDialog.
// The close command (WM_CLOSE) ends it with IDCANCEL (2); a command from a
// control with id 1, 2 or 8 ends it with that id; Escape ends it with 2 and
// Return presses the control with id 1 when no control took the key and that
// one is shown and enabled.
class SHostDialog : public SHostWnd {
public:
    explicit SHostDialog(const std::wstring& layoutResId = L"") : SHostWnd(layoutResId) {}

    // Returns the code given to EndDialog, or 0 when the window cannot be created.
    virtual INT_PTR DoModal(HWND owner = nullptr);
    virtual void EndDialog(INT_PTR code);
    SMessageLoop* GetMsgLoop() override;
    bool IsModalRunning() const { return m_loop != nullptr; }

    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

protected:
    bool OnKeyUnhandled(UINT vk) override;
    bool OnEvent(EventArgs& evt) override;

    SMessageLoop* m_loop = nullptr;
    INT_PTR m_code = 0;
    bool m_ended = false;
};

} // namespace SOUI
