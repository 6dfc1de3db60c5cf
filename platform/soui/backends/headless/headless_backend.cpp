/*
 * Keeps the desktop side of native windows in memory so tests can run without a display. Each
 * window's rect, visibility, minimised and maximised state live in m_windows, and a front-first
 * z-order list decides raising. Focus, capture and the cursor are plain fields. The Inject*
 * methods turn test input into posted messages, picking the target window and coordinates as a
 * desktop would, and Pump and Advance run the messaging core's queue and test clock so those
 * messages get handled.
 */
#include "soui/headless_backend.h"

#include <algorithm>
#include <utility>

#include "soui/native_notify.h"

namespace SOUI {

namespace {
// The installed backend; null until Backend, SetBackend or HeadlessBackend sets it.
IBackend* g_backend = nullptr;
} // namespace

IBackend& Backend()
{
    if (g_backend == nullptr)
        g_backend = &HeadlessBackend();
    return *g_backend;
}

void SetBackend(IBackend* backend) { g_backend = backend; }

SHeadlessBackend& HeadlessBackend()
{
    static SHeadlessBackend backend;
    // Every call reinstalls the headless backend, so calling this after SetBackend(other) switches
    // Backend() back to it.
    if (g_backend != &backend)
        g_backend = &backend;
    return backend;
}

SHeadlessBackend::SHeadlessBackend() = default;

SHeadlessBackend::Native* SHeadlessBackend::Find(HWND hwnd)
{
    auto it = m_windows.find(hwnd);
    return it == m_windows.end() ? nullptr : &it->second;
}

const SHeadlessBackend::Native* SHeadlessBackend::Find(HWND hwnd) const
{
    auto it = m_windows.find(hwnd);
    return it == m_windows.end() ? nullptr : &it->second;
}

void SHeadlessBackend::Raise(HWND hwnd)
{
    // Erasing first keeps each window in m_zorder only once; the front of m_zorder is the top
    // window.
    std::erase(m_zorder, hwnd);
    m_zorder.insert(m_zorder.begin(), hwnd);
    ::SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void SHeadlessBackend::OnNativeCreated(HWND hwnd, const NativeWndParams& params)
{
    Native n;
    n.params = params;
    n.rect = params.rect;
    m_windows[hwnd] = n;
    Raise(hwnd);
    Mirror(hwnd);
}

std::vector<HWND> SHeadlessBackend::NativeWindows() const { return KeysOf(m_windows); }

void SHeadlessBackend::OnNativeDestroyed(HWND hwnd)
{
    // Every per-window record goes, so later queries or injections for this handle find nothing.
    m_windows.erase(hwnd);
    m_shownSizes.erase(hwnd);
    std::erase(m_zorder, hwnd);
    ForgetNative(hwnd);
}

void SHeadlessBackend::ShowWindow(HWND hwnd, int cmd)
{
    ApplyShow(hwnd, cmd);
    // The size is read after ApplyShow, so a SW_SHOWMAXIMIZED records the work-area size, and each
    // show adds an entry, repeated or not.
    if (cmd != SW_HIDE)
        if (const Native* n = Find(hwnd))
            m_shownSizes[hwnd].push_back(n->rect.Size());
    Mirror(hwnd);
}

std::vector<CSize> SHeadlessBackend::ShownSizes(HWND hwnd) const
{
    auto it = m_shownSizes.find(hwnd);
    return it == m_shownSizes.end() ? std::vector<CSize>() : it->second;
}

void SHeadlessBackend::ApplyShow(HWND hwnd, int cmd)
{
    Native* n = Find(hwnd);
    if (n == nullptr)
        return;
    switch (cmd) {
    case SW_HIDE:
        n->visible = false;
        // Hiding the focused window hands focus to its owner, which may be null.
        if (m_focus == hwnd)
            SetFocus(n->params.owner);
        return;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        n->visible = true;
        n->iconic = true;
        return;
    case SW_SHOWMAXIMIZED:
        n->visible = true;
        n->iconic = false;
        // A second maximise must not overwrite the saved normal rect with the work area.
        if (!n->zoomed)
            n->normalRect = n->rect;
        n->zoomed = true;
        SetWindowPos(hwnd, m_work, SWP_NOZORDER);
        return;
    default:
        n->visible = true;
        // Restoring a maximised window (not a minimised one) ends the maximised
        // state and puts it back where it was before.
        const bool unzoom = n->zoomed && (cmd == SW_SHOWNORMAL || (cmd == SW_RESTORE && !n->iconic));
        // unzoom reads iconic before it is cleared here. A window that was maximised and then
        // minimised, given SW_RESTORE, stays zoomed and comes back at the work area; SW_SHOWNORMAL
        // would unzoom it instead.
        n->iconic = false;
        if (unzoom) {
            n->zoomed = false;
            SetWindowPos(hwnd, n->normalRect, SWP_NOZORDER);
            n = Find(hwnd); // the window may have gone while told of its size
            if (n == nullptr)
                return;
        }
        // SW_SHOWNOACTIVATE, or a window created with NWF_NOACTIVATE, keeps the current focus and
        // z-order.
        if (cmd != SW_SHOWNOACTIVATE && !(n->params.flags & NWF_NOACTIVATE)) {
            Raise(hwnd);
            SetFocus(hwnd);
        }
        return;
    }
}

void SHeadlessBackend::SetWindowPos(HWND hwnd, const CRect& rect, UINT flags)
{
    Native* n = Find(hwnd);
    if (n == nullptr)
        return;
    const CRect old = n->rect;
    n->rect = ApplyWindowPos(n->rect, rect, flags);
    // Any move without SWP_NOZORDER brings the window to the top of m_zorder.
    if (!(flags & SWP_NOZORDER))
        Raise(hwnd);
    FinishWindowPos(hwnd, old, flags);
}

void SHeadlessBackend::SetTitle(HWND hwnd, const std::wstring& title)
{
    if (Native* n = Find(hwnd))
        n->params.title = title;
}

std::wstring SHeadlessBackend::GetTitle(HWND hwnd) const
{
    const Native* n = Find(hwnd);
    return n == nullptr ? std::wstring() : n->params.title;
}

HWND SHeadlessBackend::GetOwner(HWND hwnd) const
{
    const Native* n = Find(hwnd);
    return n == nullptr ? nullptr : n->params.owner;
}

void SHeadlessBackend::Present(HWND hwnd)
{
    // Clears the minimised state but not the maximised one, so a maximised window stays at the
    // work area.
    if (Native* n = Find(hwnd)) {
        n->iconic = false;
        n->visible = true;
        Raise(hwnd);
        Mirror(hwnd);
        ::SetForegroundWindow(hwnd);
        SetFocus(hwnd);
    }
}

void SHeadlessBackend::PresentFrame(HWND hwnd, SBitmap* frame, const CRect&)
{
    Native* n = Find(hwnd);
    if (n == nullptr)
        return;
    n->frame = frame;
    // A null frame, or a frame on a hidden window, is stored but does not count as shown.
    if (n->visible && frame != nullptr)
        NoteFrameShown();
}

void SHeadlessBackend::OnModalLoopStarted(HWND hwnd)
{
    if (m_modalHook)
        m_modalHook(hwnd);
}

bool SHeadlessBackend::InjectMouse(HWND hwnd, UINT msg, CPoint pt, WPARAM keys)
{
    const Native* n = Find(hwnd);
    if (n == nullptr || !n->visible)
        return false;
    // Points are relative to the window rect's top-left: a window at (100,50) given (10,20) moves
    // the cursor to (110,70).
    m_cursor = CPoint(n->rect.left + pt.x, n->rect.top + pt.y);
    HWND target = hwnd;
    // Capture held by another known window redirects the event there, in that window's
    // coordinates. With the capture window at (200,0), the point above becomes (-90,70). A capture
    // handle no longer in m_windows is ignored.
    if (m_capture != nullptr && m_capture != hwnd) {
        const Native* c = Find(m_capture);
        if (c != nullptr) {
            target = m_capture;
            pt = CPoint(m_cursor.x - c->rect.left, m_cursor.y - c->rect.top);
        }
    }
    const Native* t = Find(target);
    // The cursor has already moved even when the target is disabled and nothing is posted.
    if (t == nullptr || !t->enabled)
        return false;
    // Like the desktop, a button press carries its own button bit.
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK)
        keys |= MK_LBUTTON;
    else if (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONDBLCLK)
        keys |= MK_RBUTTON;
    else if (msg == WM_MBUTTONDOWN || msg == WM_MBUTTONDBLCLK)
        keys |= MK_MBUTTON;
    return PostMessageW(target, msg, keys, MAKELPARAM(pt.x, pt.y)) != FALSE;
}

bool SHeadlessBackend::InjectWheel(HWND hwnd, CPoint pt, int delta, WPARAM keys)
{
    const Native* n = Find(hwnd);
    if (n == nullptr || !n->visible || !n->enabled)
        return false;
    m_cursor = CPoint(n->rect.left + pt.x, n->rect.top + pt.y);
    // Modifier bits go in the low word and the delta in the high word as a signed 16-bit value, so
    // -120 puts 0xFF88 there.
    const WPARAM w = (keys & 0xFFFF) | (static_cast<WPARAM>(static_cast<WORD>(static_cast<short>(delta))) << 16);
    // lParam carries screen coordinates, unlike InjectMouse's window-relative ones, and capture is
    // not consulted.
    return PostMessageW(hwnd, WM_MOUSEWHEEL, w, MAKELPARAM(m_cursor.x, m_cursor.y)) != FALSE;
}

bool SHeadlessBackend::InjectClick(HWND hwnd, CPoint pt)
{
    // Short-circuits: a failed move or press posts nothing further.
    return InjectMouse(hwnd, WM_MOUSEMOVE, pt) && InjectMouse(hwnd, WM_LBUTTONDOWN, pt) &&
           InjectMouse(hwnd, WM_LBUTTONUP, pt);
}

bool SHeadlessBackend::InjectKey(UINT vk)
{
    // Keys go only to the focused window; with no focus, or a disabled focused window, nothing is
    // posted.
    const Native* n = Find(m_focus);
    if (n == nullptr || !n->enabled)
        return false;
    PostMessageW(m_focus, WM_KEYDOWN, vk, 1);
    // Only these keys also post a WM_CHAR, carrying the virtual-key code as the character; other
    // characters need InjectChar.
    if (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_BACK || vk == VK_TAB || vk == VK_SPACE)
        PostMessageW(m_focus, WM_CHAR, vk, 1);
    PostMessageW(m_focus, WM_KEYUP, vk, 1);
    // True once posting has been attempted, whatever PostMessageW returned.
    return true;
}

bool SHeadlessBackend::InjectChar(wchar_t ch)
{
    const Native* n = Find(m_focus);
    if (n == nullptr || !n->enabled)
        return false;
    return PostMessageW(m_focus, WM_CHAR, static_cast<WPARAM>(ch), 1) != FALSE;
}

DROPEFFECT SHeadlessBackend::InjectDrop(HWND hwnd, const std::string& uriList, CPoint pt)
{
    const Native* n = Find(hwnd);
    // Visibility is checked, but not the enabled state.
    if (n == nullptr || !n->visible)
        return DROPEFFECT_NONE;
    const CPoint screen(n->rect.left + pt.x, n->rect.top + pt.y);
    m_cursor = screen;
    // The data object carries only the uri-list format; the drag enter is delivered before the
    // drop, and the drop's effect is returned.
    SAutoRefPtr<SDataObject> data = AdoptRef(new SDataObject);
    data->SetData(kUriListFormat, uriList);
    DeliverDragEnter(hwnd, data, screen);
    return DeliverDragDrop(hwnd, data, screen);
}

void SHeadlessBackend::InjectDisplayChange(const CRect& monitor, const CRect& work)
{
    m_monitor = monitor;
    // Later SW_SHOWMAXIMIZED calls size windows to this work rect.
    m_work = work;
    NotifyDisplayChange(m_zorder, monitor.Size(), 32);
}

void SHeadlessBackend::InjectScaleChange(int scale)
{
    const int old = std::exchange(m_scale, scale);
    // One monitor: every window is on it. A handler may destroy windows.
    for (HWND hwnd : std::vector<HWND>(m_zorder)) {
        if (const Native* n = Find(hwnd))
            NotifyDpiChange(hwnd, n->rect, old, scale);
    }
}

void SHeadlessBackend::Pump() { win::PumpPendingMessages(); }

void SHeadlessBackend::Advance(std::uint64_t ms)
{
    win::AdvanceTestClock(ms);
    // Pumping after moving the test clock lets timers that came due run.
    Pump();
}

SBitmap* SHeadlessBackend::GetFrame(HWND hwnd) const
{
    const Native* n = Find(hwnd);
    return n == nullptr ? nullptr : n->frame.get();
}

bool SHeadlessBackend::WritePng(HWND hwnd, const std::string& path) const
{
    SBitmap* frame = GetFrame(hwnd);
    // False when the window is unknown or has no frame yet.
    return frame != nullptr && frame->WritePng(path);
}

} // namespace SOUI
