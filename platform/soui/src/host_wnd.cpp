/*
 * Ties a native window to a tree of controls rooted at m_root. CreateEx loads the layout, reads
 * the window attributes and creates the window, and HostProc routes the window's messages to
 * ProcessWindowMessage. Drawing is deferred: OnInvalidateRect and RequestRelayout gather a dirty
 * rectangle and a layout flag and post one UM_HOST_PAINT, after which Paint lays out, redraws the
 * dirty part into an off-screen surface, and gives it to the backend or to the owner that paints
 * it in. Mouse and key input reaches the capturing, hovered or focused control, then accelerators,
 * tab navigation and OnKeyUnhandled. Control timers, accelerators, capture and drop targets are
 * kept by SWND and dropped in OnControlDestroyed.
 */
#include "soui/host_wnd.h"

#include "soui/tooltip.h"

#include <algorithm>

#include "soui/app.h"
#include "soui/focus_nav.h"
#include "soui/kit_messages.h"

namespace SOUI {

namespace {

// Every host class has the one host procedure; registering a class again
// changes nothing.
void RegisterHostClass(const std::wstring& name, WNDPROC proc)
{
    WNDCLASSW wc;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name.c_str();
    RegisterClassW(&wc);
}

// As on the desktop this toolkit imitates, an owner takes its owned windows
// (drop-downs, tooltips, dialogs) with it; only those of its own thread, which
// are the only ones it may destroy.
void DestroyOwnedWindows(HWND owner)
{
    const DWORD thread = GetWindowThreadProcessId(owner, nullptr);
    for (HWND owned : Backend().GetOwnedWindows(owner)) {
        if (IsWindow(owned) && GetWindowThreadProcessId(owned, nullptr) == thread)
            DestroyWindow(owned);
    }
}

} // namespace

// Reads the pointer HostProc stores at WM_NCCREATE. It is null before that message and again once
// WM_NCDESTROY clears it.
SHostWnd* SHostWnd::FromHwnd(HWND hwnd) { return reinterpret_cast<SHostWnd*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

SHostWnd::SHostWnd(const std::wstring& layoutResId)
    : m_layoutId(layoutResId), m_dropTarget(AdoptRef(new SDropTargetDispatcher(this)))
{
    // Makes this host the container of the root control.
    m_root.SetContainer(this);
}

SHostWnd::~SHostWnd()
{
    // A window still here goes now, but a derived host's part is already
    // gone: only this class's OnDestroy and OnFinalMessage run.
    if (IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    m_root.DestroyAllChildren();
    m_root.SetContainer(nullptr);
    // Whoever still holds the dispatcher finds it empty.
    m_dropTarget->Detach();
}

HWND SHostWnd::Create(HWND owner, int x, int y, int cx, int cy) { return CreateEx(owner, 0, x, y, cx, cy); }

// If the window already exists, its handle is returned and the new arguments are ignored. A layout
// that fails to load returns null without creating any window.
HWND SHostWnd::CreateEx(HWND owner, DWORD flags, int x, int y, int cx, int cy)
{
    if (IsWindow(m_hWnd))
        return m_hWnd;
    // Flags are reset to the caller's value before the layout's resizable and toolwindow
    // attributes set or clear their bits on top.
    m_flags = flags;
    m_layout.reset();
    if (!m_layoutId.empty()) {
        // The window's own attributes (size, flags, title) are needed before it exists.
        m_layout = std::make_unique<pugi::xml_document>();
        if (!SApplication::getSingleton().LoadXmlDocument(*m_layout, m_layoutId)) {
            OutputDebugStringW((L"soui: cannot load layout " + m_layoutId + L"\n").c_str());
            m_layout.reset();
            return nullptr;
        }
        ReadWindowAttributes(m_layout->document_element());
    }
    const std::wstring className = GetHostClassName();
    RegisterHostClass(className, &SHostWnd::HostProc);
    // Rebuilt on every creation. HostProc copies the title in and hands these parameters to the
    // backend at WM_NCCREATE.
    m_params = NativeWndParams{};
    m_params.owner = owner;
    m_params.className = className;
    m_params.rect = CRect(x, y, x + cx, y + cy);
    // Translucency comes from an attribute, so it is folded into the flags only here.
    m_params.flags = m_flags | (m_translucent ? NWF_TRANSLUCENT : 0);
    m_params.minSize = GetMinSize();
    HWND hwnd = CreateWindowExW(0, className.c_str(), m_title.c_str(), 0, nullptr, this);
    // WM_CREATE, sent during CreateWindowExW, has already built the controls from the document, so
    // it is no longer needed.
    m_layout.reset();
    if (hwnd == nullptr)
        return nullptr;
    ApplyIcons();
    // A positive cx or cy wins, otherwise the layout's size is used. For example, Create(owner,
    // 10, 10, 0, 0) with width 400 and height 300 gives a 400x300 window at (10,10). SetWindowPos
    // then raises it to the minimum size.
    const CSize size(cx > 0 ? cx : m_size.cx, cy > 0 ? cy : m_size.cy);
    SetWindowPos(CRect(CPoint(x, y), size), SWP_NOZORDER | SWP_NOACTIVATE);
    // A window created at its final size gets no WM_SIZE; size the tree here.
    if (m_root.GetWindowRect().Size() != size)
        OnSize(size.cx, size.cy);
    return hwnd;
}

void SHostWnd::DestroyWindow()
{
    if (IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

LRESULT SHostWnd::HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // lpCreateParams is the host passed to CreateWindowExW. This message returns TRUE without
    // reaching ProcessWindowMessage.
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* host = static_cast<SHostWnd*>(cs->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(host));
        host->m_hWnd = hwnd;
        host->m_params.title = host->m_title;
        Backend().OnNativeCreated(hwnd, host->m_params);
        return TRUE;
    }
    SHostWnd* host = FromHwnd(hwnd);
    if (host == nullptr)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    // Owned windows and overlay links go before this host's OnDestroy runs through
    // ProcessWindowMessage below.
    if (msg == WM_DESTROY) {
        DestroyOwnedWindows(hwnd);
        host->StopBeingPainted();
        host->DropOverlays();
    }
    if (msg == WM_WINDOWPOSCHANGED) {
        // A painted overlay moved, or the window under overlays did.
        host->InvalidatePaintedArea();
        if (!host->m_overlays.empty())
            host->OnInvalidateRect(host->GetClientRect());
    }
    LRESULT result = 0;
    const bool handled = host->ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    // The link is cleared before OnFinalMessage, the last use of host, so any later message for
    // hwnd finds no host and goes to DefWindowProcW.
    if (msg == WM_NCDESTROY) {
        SOUI::RevokeDragDrop(hwnd);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        Backend().OnNativeDestroyed(hwnd);
        host->m_hWnd = nullptr;
        host->OnFinalMessage(hwnd);
        return 0;
    }
    return handled ? result : DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool SHostWnd::ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    switch (msg) {
    case WM_CREATE:
        // Returning -1 from WM_CREATE makes window creation fail, and CreateWindowExW then returns
        // null.
        result = OnCreate();
        return true;
    case WM_DESTROY:
        OnDestroy();
        return true;
    case WM_SIZE:
        // A minimised window reports no client area (0 x 0 on Windows): its
        // controls keep their places for when it comes back, which may bring
        // no WM_SIZE of its own.
        if (wParam != SIZE_MINIMIZED)
            OnSize(LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)));
        return true;
    case UM_HOST_PAINT:
        // The flag is cleared before Paint, so an invalidation made while painting posts a fresh
        // UM_HOST_PAINT rather than being lost.
        m_paintPosted = false;
        Paint(false);
        return true;
    case UM_MODAL_STARTED:
        Backend().OnModalLoopStarted(m_hWnd);
        return true;
    case WM_SETTEXT:
        m_title = lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : L"";
        Backend().SetTitle(m_hWnd, m_title);
        result = SetWindowTextW(m_hWnd, m_title.c_str());
        return true;
    case WM_SETFOCUS:
        // The control that was focused when the window lost focus gets it back, but only if that
        // control still exists.
        if (m_input.focusSaved != 0 && FindSwnd(m_input.focusSaved) != nullptr)
            OnSetSwndFocus(m_input.focusSaved);
        return true;
    case WM_KILLFOCUS:
        m_input.focusSaved = m_input.focus;
        OnSetSwndFocus(0);
        // The key-ups may reach another window, so without this reset a Ctrl held while switching
        // away would stay set in m_modifiers.
        m_modifiers = 0;
        return true;
    case WM_MOUSELEAVE:
        UpdateHover(nullptr, 0, 0);
        return true;
    case WM_CAPTURECHANGED:
        // Capture was taken away from outside, so no control keeps it.
        m_input.capture = 0;
        return true;
    case UM_SETSCALE:
        OnScaleChanged(static_cast<int>(wParam));
        // The minimum is in layout units: it follows the scale.
        Backend().SetMinSize(m_hWnd, GetMinSize());
        return true;
    case WM_SYSCOMMAND:
        // Unknown commands return false, so DefWindowProcW handles them.
        return OnSysCommand(wParam);
    case WM_ACTIVATE:
        // Activated from outside (a second start of the program): shown,
        // restored and raised on the desktop.
        if (LOWORD(wParam) != WA_INACTIVE)
            Backend().Present(m_hWnd);
        return true;
    default:
        break;
    }
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) {
        result = OnMouseEvent(msg, wParam, lParam);
        return true;
    }
    // If no one handles a key message, it falls through to DefWindowProcW.
    if (msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CHAR || msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP)
        return OnKeyEvent(msg, wParam, lParam);
    return false;
}

int SHostWnd::OnCreate()
{
    SApplication& app = SApplication::getSingleton();
    // With no layout there is nothing to build, and creation still succeeds.
    if (m_layout && !InitFromXml(m_layout->document_element()))
        return -1;
    app.OnHostCreated(this);
    StartTimeline();
    // The filter is added to the loop GetMsgLoop returns, and OnDestroy removes it from that same
    // loop, so the two must agree.
    if (IToolTipFactory* factory = app.GetToolTipFactory()) {
        m_tip = factory->CreateToolTip(m_hWnd);
        if (m_tip != nullptr)
            GetMsgLoop()->AddMessageFilter(m_tip);
    }
    return 0;
}

bool SHostWnd::InitFromXml(pugi::xml_node xml)
{
    if (!xml)
        return false;
    // The window's own attributes were read before it was created; the rest
    // describe the root: padding, margin, round, colours...
    for (pugi::xml_attribute a = xml.first_attribute(); a; a = a.next_attribute()) {
        const std::wstring name = S_U82W(a.name());
        if (!IsWindowAttribute(name))
            m_root.SetAttribute(name, S_U82W(a.value()), true);
    }
    // When a <root> child exists, the root reads that child. Otherwise the element's own children
    // become the root's children.
    pugi::xml_node root = xml.child("root");
    if (root)
        m_root.InitFromXml(root);
    else
        m_root.CreateChildren(xml);
    // Layout is only flagged here; it runs at the next Paint or mouse message.
    m_root.RequestRelayout();
    return true;
}

void SHostWnd::OnDestroy()
{
    for (const auto& [nativeId, timer] : m_timers)
        ::KillTimer(m_hWnd, nativeId);
    m_timers.clear();
    ::KillTimer(m_hWnd, kTimelineTimerId);
    // No drop reaches a window that is gone; its targets may go now.
    m_dropTarget->UnregisterAll();
    if (Backend().GetCapture() == m_hWnd)
        Backend().ReleaseCapture();
    // With no application left, the tooltip and the host registration are not touched.
    SApplication* app = SApplication::getSingletonPtr();
    if (app == nullptr)
        return;
    if (m_tip != nullptr) {
        GetMsgLoop()->RemoveMessageFilter(m_tip);
        if (IToolTipFactory* factory = app->GetToolTipFactory())
            factory->DestroyToolTip(m_tip);
        m_tip = nullptr;
    }
    app->OnHostDestroyed(this);
}

SMessageLoop* SHostWnd::GetMsgLoop() { return SApplication::getSingleton().GetMsgLoop(); }

void SHostWnd::ShowWindow(int cmd)
{
    // The overlay is unlinked first, so the owner repaints without it.
    if (cmd == SW_HIDE)
        StopBeingPainted();
    Backend().ShowWindow(m_hWnd, cmd);
    // Paint skips hidden windows, so showing one repaints its whole client area.
    if (cmd != SW_HIDE)
        OnInvalidateRect(GetClientRect());
}

bool SHostWnd::IsWindowVisible() const { return Backend().IsWindowVisible(m_hWnd); }
CRect SHostWnd::GetWindowRect() const { return Backend().GetWindowRect(m_hWnd); }

CRect SHostWnd::GetClientRect() const
{
    const CRect r = GetWindowRect();
    // There is no non-client frame here: the client area is the window rectangle moved to (0,0).
    return CRect(0, 0, r.Width(), r.Height());
}

void SHostWnd::SetWindowPos(const CRect& rect, UINT flags)
{
    CRect r = rect;
    // Each side is raised to the minimum. For example, with a minimum of 200x150, a request for
    // 100x300 becomes 200x300. With SWP_NOSIZE the size passes through untouched.
    if (!(flags & SWP_NOSIZE)) {
        const CSize minSize = GetMinSize();
        r.right = r.left + std::max(r.Width(), minSize.cx);
        r.bottom = r.top + std::max(r.Height(), minSize.cy);
    }
    Backend().SetWindowPos(m_hWnd, r, flags);
    if (flags & SWP_SHOWWINDOW)
        OnInvalidateRect(GetClientRect());
}

void SHostWnd::CenterWindow(HWND parent)
{
    if (parent == nullptr)
        parent = m_params.owner;
    // The window centres on a visible owner, otherwise on the work area of its monitor.
    const CRect area = parent != nullptr && IsWindow(parent) && Backend().IsWindowVisible(parent)
                           ? Backend().GetWindowRect(parent)
                           : Backend().GetMonitorWorkRect(m_hWnd);
    const CRect r = GetWindowRect();
    const CPoint c = area.CenterPoint();
    // For example, an area centred at (500,400) and a 200x100 window give a top-left corner of
    // (400,350).
    SetWindowPos(CRect(CPoint(c.x - r.Width() / 2, c.y - r.Height() / 2), r.Size()),
                 SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
}

void SHostWnd::SetWindowText(const std::wstring& title)
{
    m_title = title;
    // The title is kept even before the window exists, and CreateEx passes it to CreateWindowExW.
    if (IsWindow(m_hWnd)) {
        SetWindowTextW(m_hWnd, title.c_str());
        Backend().SetTitle(m_hWnd, title);
    }
}

std::wstring SHostWnd::GetHostClassName() const
{
    // The host's own class name comes first, then the application's, then the default.
    if (!m_className.empty())
        return m_className;
    const SApplication* app = SApplication::getSingletonPtr();
    return app != nullptr ? app->GetHostClassName() : kDefaultHostClassName;
}

bool SHostWnd::OnSysCommand(WPARAM command)
{
    // The low four bits are the system's own.
    switch (command & 0xFFF0) {
    case SC_MINIMIZE:
        ShowWindow(SW_MINIMIZE);
        return true;
    case SC_MAXIMIZE:
        ShowWindow(SW_SHOWMAXIMIZED);
        return true;
    case SC_RESTORE:
        ShowWindow(SW_RESTORE);
        return true;
    case SC_MOVE:
        // The desktop moves the window with the mouse from here on.
        Backend().BeginMoveDrag(m_hWnd);
        return true;
    default:
        return false;
    }
}

void SHostWnd::OnSize(int cx, int cy)
{
    // A new surface is made only when the size differs.
    if (!m_surface || m_surface->Width() != cx || m_surface->Height() != cy)
        m_surface = AdoptRef(SBitmap::Create(cx, cy));
    m_root.Move(CRect(0, 0, cx, cy));
    m_root.RequestRelayout();
    OnInvalidateRect(CRect(0, 0, cx, cy));
}

void SHostWnd::OnScaleChanged(int scale) { m_root.SetScale(scale); }

void SHostWnd::RequestRelayout()
{
    m_layoutPending = true;
    // m_paintPosted stays set until UM_HOST_PAINT is handled, so a batch of requests posts a
    // single message.
    if (!m_paintPosted && IsWindow(m_hWnd)) {
        m_paintPosted = true;
        PostMessageW(m_hWnd, UM_HOST_PAINT, 0, 0);
    }
}

void SHostWnd::OnInvalidateRect(const CRect& rect)
{
    // The rectangle is clipped to the client area and merged. For example, (0,0,50,50) merged with
    // (40,40,100,100) gives (0,0,100,100).
    m_dirty.UnionRect(m_dirty, rect & GetClientRect());
    if (!m_paintPosted && IsWindow(m_hWnd)) {
        m_paintPosted = true;
        PostMessageW(m_hWnd, UM_HOST_PAINT, 0, 0);
    }
}

void SHostWnd::UpdateWindow() { Paint(true); }

void SHostWnd::Paint(bool evenHidden)
{
    if (!IsWindow(m_hWnd) || !m_surface)
        return;
    // Layout runs even for a hidden window, so hit tests and sizes stay current.
    if (m_layoutPending) {
        m_layoutPending = false;
        m_root.UpdateLayout();
    }
    // A hidden window keeps what waits to be drawn: showing it draws it
    // whole. One drawn into another window's content is drawn all the same.
    if (!evenHidden && m_paintedBy == nullptr && !IsWindowVisible())
        return;
    // Layout may have invalidated more.
    const CRect dirty = m_dirty & GetClientRect();
    m_dirty = CRect();
    if (dirty.IsRectEmpty())
        return;
    {
        // The render target ends with this scope, before the surface is flushed.
        SRenderTarget rt(m_surface);
        rt.PushClipRect(dirty);
        // A translucent window starts from transparent, and any other window starts from opaque
        // white.
        rt.ClearRect(dirty, m_translucent ? RGBA(0, 0, 0, 0) : RGBA(255, 255, 255, 255));
        m_root.RedrawRegion(rt, dirty);
        // Overlays are drawn last, on top of the controls.
        PaintOverlays(rt);
        rt.PopClip();
    }
    cairo_surface_flush(m_surface->Surface());
    // A window painted into its owner passes its changed area up instead of presenting.
    if (m_paintedBy != nullptr)
        InvalidatePaintedArea(dirty);
    else
        Backend().PresentFrame(m_hWnd, m_surface, dirty);
}

void SHostWnd::UpdateHover(SWindow* hit, WPARAM wParam, LPARAM lParam)
{
    // moved holds m_input.SetHover's result. When it is false and the text is unchanged, the shown
    // tip stays.
    const bool moved = m_input.SetHover(hit, wParam, lParam);
    if (m_tip == nullptr)
        return;
    // A control may change its tip while hovered (a list shows its item's text).
    const std::wstring text = hit != nullptr ? hit->GetToolTipText() : std::wstring();
    if (!moved && text == m_tipText)
        return;
    m_tip->ClearTip();
    m_tipText = text;
    if (hit != nullptr && !text.empty()) {
        CRect place;
        const SWND owner = hit->GetToolTipOwner(place);
        m_tip->UpdateTip(TIPID{owner, 0}, place, text, hit->GetScale());
    }
}

void SHostWnd::UpdateCursor(SWindow* under, CPoint pt)
{
    // The control under the pointer decides, else its parents, else the arrow.
    CursorKind shape = CursorKind::Arrow;
    // The loop stops at the first control whose OnSetCursor returns true.
    for (SWindow* w = under; w != nullptr; w = w->GetParent())
        if (w->OnSetCursor(pt, shape))
            break;
    // The backend is called only when the shape changes.
    if (shape != m_cursorKind) {
        m_cursorKind = shape;
        Backend().SetCursorKind(m_hWnd, shape);
    }
}

LRESULT SHostWnd::OnMouseEvent(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (m_tip != nullptr) {
        // The tooltip sees each mouse message, including those under an overlay.
        MSG m{m_hWnd, msg, wParam, lParam, 0, {}};
        m_tip->RelayEvent(&m);
    }
    // The layout is brought up to date so that hit testing uses current positions.
    if (m_layoutPending) {
        m_layoutPending = false;
        m_root.UpdateLayout();
    }
    if (msg == WM_MOUSEWHEEL || msg == WM_MOUSEHWHEEL) {
        // As on Windows the wheel carries screen coordinates. It goes to the
        // control under the mouse, then up its parents until one takes it.
        const CPoint at = ScreenToClient(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        if (CoveredByOverlay(at))
            return 0;
        for (SWindow* w = m_root.SwndFromPoint(at); w != nullptr; w = w->GetParent()) {
            bool handled = false;
            // A disabled control is skipped, and its parent is tried next.
            const LRESULT r = w->IsDisabled(true) ? 0 : w->SSendMessage(msg, wParam, lParam, &handled);
            if (handled)
                return r;
        }
        return 0;
    }
    if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN)
        SetFocusCue(false);
    const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    // A painted overlay stands for a window over this one: the pointer
    // there reaches nothing below it.
    if (msg != WM_MOUSELEAVE && CoveredByOverlay(pt)) {
        UpdateHover(nullptr, wParam, lParam);
        return 0;
    }
    // A capturing control gets every message, even outside its rectangle.
    SWindow* target = FindSwnd(m_input.capture);
    SWindow* hit = m_root.SwndFromPoint(pt);
    if (target != nullptr) {
        // While captured, only the capturing control counts as hovered.
        UpdateHover(target->GetWindowRect().PtInRect(pt) ? target : nullptr, wParam, lParam);
    } else {
        UpdateHover(hit, wParam, lParam);
        target = hit;
    }
    if (msg == WM_MOUSEMOVE)
        UpdateCursor(target, pt);
    // Moves over the bare root are not sent to it.
    if (target == nullptr || target->IsDisabled(true) || (msg == WM_MOUSEMOVE && target == &m_root))
        return 0;
    if (msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_LBUTTONDBLCLK ||
        msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDOWN ||
        msg == WM_MBUTTONUP || msg == WM_MBUTTONDBLCLK) {
        const LRESULT r = target->SSendMessage(msg, wParam, lParam);
        // The move may have changed the hovered control's tip.
        if (msg == WM_MOUSEMOVE)
            UpdateHover(FindSwnd(m_input.hover), wParam, lParam);
        return r;
    }
    return 0;
}

bool SHostWnd::OnKeyEvent(UINT msg, WPARAM wParam, LPARAM lParam)
{
    const UINT vk = static_cast<UINT>(wParam);
    if (msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP) {
        // Modifier keys are tracked here. For example, after Ctrl goes down, an S key-down is
        // looked up as 'S' | ACCEL_CTRL.
        const DWORD bit = vk == VK_CONTROL ? ACCEL_CTRL : vk == VK_SHIFT ? ACCEL_SHIFT : vk == VK_MENU ? ACCEL_ALT : 0;
        if (bit != 0) {
            m_modifiers = (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) ? (m_modifiers | bit) : (m_modifiers & ~bit);
        }
    }
    // A window over this one would have taken the keyboard too.
    if (!m_overlays.empty())
        return true;
    // Tab and the arrow keys show the focus cue, and mouse clicks hide it.
    if (msg == WM_KEYDOWN && (vk == VK_TAB || (vk >= VK_LEFT && vk <= VK_DOWN)))
        SetFocusCue(true);
    SWindow* focus = FindSwnd(m_input.focus);
    if (focus != nullptr && focus->IsVisible(true) && !focus->IsDisabled(true)) {
        bool handled = false;
        focus->SSendMessage(msg, wParam, lParam, &handled);
        if (handled)
            return true;
    }
    // WM_CHAR counts as handled; key-ups that no control took do not.
    if (msg != WM_KEYDOWN && msg != WM_SYSKEYDOWN)
        return msg == WM_CHAR;
    auto it = m_accels.find(vk | m_modifiers);
    if (it != m_accels.end()) {
        // The list is copied because a handler may register or unregister accelerators. The latest
        // registration is tried first.
        const std::vector<SWND> targets = it->second;
        for (auto t = targets.rbegin(); t != targets.rend(); ++t) {
            SWindow* w = FindSwnd(*t);
            if (w != nullptr && w->IsVisible(true) && !w->IsDisabled(true) && w->OnAcceleratorPressed(vk | m_modifiers))
                return true;
        }
    }
    // Only Tab and Shift+Tab move focus, with Shift moving backward. Ctrl+Tab or Alt+Tab go on to
    // OnKeyUnhandled.
    if (vk == VK_TAB && msg == WM_KEYDOWN && (m_modifiers & ~ACCEL_SHIFT) == 0 &&
        MoveFocusByTab((m_modifiers & ACCEL_SHIFT) != 0))
        return true;
    return OnKeyUnhandled(vk);
}

bool SHostWnd::MoveFocusByTab(bool backward)
{
    SWindow* next = FindNextTabStop(&m_root, FindSwnd(m_input.focus), backward);
    if (next == nullptr)
        return false;
    next->SetFocus();
    return true;
}

void SHostWnd::SetFocusCue(bool shown)
{
    // The focused control is redrawn only when the cue actually changes.
    if (m_focusCue == shown)
        return;
    m_focusCue = shown;
    if (SWindow* focus = FindSwnd(m_input.focus))
        focus->Invalidate();
}

bool SHostWnd::OnKeyUnhandled(UINT) { return false; }

void SHostWnd::OnSetSwndCapture(SWND swnd)
{
    m_input.capture = swnd;
    Backend().SetCapture(m_hWnd);
}

void SHostWnd::OnReleaseSwndCapture()
{
    m_input.capture = 0;
    // Native capture is released only if this window holds it.
    if (Backend().GetCapture() == m_hWnd)
        Backend().ReleaseCapture();
}

void SHostWnd::OnSetSwndFocus(SWND swnd) { m_input.SetFocus(swnd); }

bool SHostWnd::OnFireEvent(EventArgs& evt) { return OnEvent(evt); }

bool SHostWnd::OnEvent(EventArgs&) { return false; }

bool SHostWnd::RegisterTimer(SWND swnd, UINT_PTR id, UINT elapseMs)
{
    if (!IsWindow(m_hWnd))
        return false;
    UINT_PTR nativeId = 0;
    // A pair (swnd, id) that is already registered keeps its native id, so SetTimer restarts that
    // timer rather than adding a second one.
    for (const auto& [n, t] : m_timers)
        if (t.swnd == swnd && t.id == id)
            nativeId = n;
    if (nativeId == 0) {
        // A native id of 0 means not found, so ids are taken from m_nextTimer.
        nativeId = m_nextTimer++;
        m_timers[nativeId] = ControlTimer{swnd, id};
    }
    return ::SetTimer(m_hWnd, nativeId, elapseMs, &SHostWnd::ControlTimerProc) != 0;
}

void SHostWnd::UnregisterTimer(SWND swnd, UINT_PTR id)
{
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
        if (it->second.swnd == swnd && it->second.id == id) {
            ::KillTimer(m_hWnd, it->first);
            m_timers.erase(it);
            return;
        }
}

void SHostWnd::ControlTimerProc(HWND hwnd, UINT, UINT_PTR nativeId, DWORD)
{
    SHostWnd* host = FromHwnd(hwnd);
    if (host == nullptr)
        return;
    auto it = host->m_timers.find(nativeId);
    if (it == host->m_timers.end())
        return;
    // The timer is copied because UnregisterTimer erases the entry.
    const ControlTimer timer = it->second;
    // A timer whose control is gone is removed on its first tick.
    if (SWindow* w = FindSwnd(timer.swnd))
        w->SSendMessage(UM_TIMER2, timer.id);
    else
        host->UnregisterTimer(timer.swnd, timer.id);
}

void SHostWnd::RegisterAccel(DWORD accel, SWND swnd)
{
    auto& list = m_accels[accel];
    // The same control is listed once per accelerator, in registration order.
    if (std::find(list.begin(), list.end(), swnd) == list.end())
        list.push_back(swnd);
}

void SHostWnd::UnregisterAccel(DWORD accel, SWND swnd)
{
    auto it = m_accels.find(accel);
    if (it != m_accels.end())
        std::erase(it->second, swnd);
}

void SHostWnd::OnControlDestroyed(SWindow* ctrl)
{
    const SWND swnd = ctrl->GetSwnd();
    // When m_input.Forget returns true, the capture held for the control is released as well.
    if (m_input.Forget(swnd))
        OnReleaseSwndCapture();
    m_dropTarget->UnregisterDragDrop(swnd);
    for (auto& [key, list] : m_accels)
        std::erase(list, swnd);
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->second.swnd == swnd) {
            ::KillTimer(m_hWnd, it->first);
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
}

CPoint SHostWnd::ContainerToScreen(CPoint pt) { return ClientToScreen(pt); }

pugi::xml_node SHostWnd::GetStyle(const std::wstring& name)
{
    // The host's own style pool is checked before the container's default.
    if (m_stylePool && m_stylePool->Has(name))
        return m_stylePool->Get(name);
    return ISwndContainer::GetStyle(name);
}

CPoint SHostWnd::ClientToScreen(CPoint pt) const
{
    // Conversion to screen coordinates only offsets by the window's top-left corner.
    const CRect r = GetWindowRect();
    return CPoint(pt.x + r.left, pt.y + r.top);
}

CPoint SHostWnd::ScreenToClient(CPoint pt) const
{
    const CRect r = GetWindowRect();
    return CPoint(pt.x - r.left, pt.y - r.top);
}

} // namespace SOUI
