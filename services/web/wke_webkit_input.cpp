// The web view's input: mouse, wheel, keys, focus, the pointer's look and
// the input method's place, all handed to the engine in its pixels.

#include "web/page_functions.h"
#include "web/wke_call.h"
#include "web/wke_engine.h"
#include "web/wke_webkit.h"
#include "win/message_loop.h"
#include "win/messages.h"
#include "win/ui.h"
#include "win/window_state.h"

namespace SOUI {

namespace {

constexpr UINT kWmImeStartComposition = 0x010D;
constexpr WPARAM kMouseFlagMask = MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL | MK_MBUTTON;

} // namespace

CursorKind CursorKindFromWke(int type)
{
    switch (type) {
    case 1:
        return CursorKind::Cross;
    case 2:
        return CursorKind::Hand;
    case 3:
        return CursorKind::IBeam;
    case 4:
        return CursorKind::Wait;
    case 5:
        return CursorKind::Help;
    case 6:
    case 13:
    case 15:
    case 19:
        return CursorKind::SizeWE;
    case 7:
    case 10:
    case 14:
    case 18:
        return CursorKind::SizeNS;
    case 8:
    case 12:
    case 16:
        return CursorKind::SizeNESW;
    case 9:
    case 11:
    case 17:
        return CursorKind::SizeNWSE;
    case 29:
        return CursorKind::SizeAll;
    default:
        return CursorKind::Arrow;
    }
}

unsigned int WkeKeyFlags(LPARAM lParam)
{
    const auto bits = static_cast<std::uint32_t>(lParam);
    unsigned int flags = 0;
    if (bits & (1u << 30))
        flags |= 0x4000;
    if (bits & (1u << 24))
        flags |= 0x100;
    return flags;
}

bool SWkeWebkit::OnSetCursor(const CPoint&, CursorKind& shape)
{
    shape = CursorKindFromWke(CallWke(Wke().wkeGetCursorInfoType, m_view));
    return true;
}

void SWkeWebkit::OnSize()
{
    SWindow::OnSize();
    ResizeView();
}

void SWkeWebkit::SetHiddenLayoutSize(CSize size)
{
    m_hiddenLayoutSize = size;
    ResizeView();
}

void SWkeWebkit::ResizeView()
{
    if (m_view == nullptr)
        return;
    CSize size = m_rcWindow.Size();
    if ((size.cx <= 0 || size.cy <= 0) && m_hiddenLayoutSize.cx > 0 && m_hiddenLayoutSize.cy > 0)
        size = m_hiddenLayoutSize;
    const float f = EngineScale();
    CallWke(Wke().wkeResize, m_view, static_cast<int>(size.cx * f), static_cast<int>(size.cy * f));
}

void SWkeWebkit::OnSetFocus()
{
    SWindow::OnSetFocus();
    CallWke(Wke().wkeSetFocus, m_view);
}

void SWkeWebkit::OnKillFocus()
{
    CallWke(Wke().wkeKillFocus, m_view);
    SWindow::OnKillFocus();
}

bool SWkeWebkit::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (m_view != nullptr) {
        result = 0;
        if (msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK)
            return OnMouseMessage(msg, wParam, lParam);
        if (msg == WM_MOUSEWHEEL) {
            if (OnWheel(wParam, lParam))
                return true;
        } else if (msg == WM_MOUSELEAVE) {
            CallWke(Wke().wkeMouseEvent, m_view, WM_MOUSELEAVE, 0, 0, 0u);
        } else if (msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CHAR) {
            // A key in the page is the user's action for the page functions
            // that need one; the character a key down brings is the same key.
            if (msg == WM_KEYDOWN || (msg == WM_CHAR && !m_keyDownNoted))
                NotePageUserAction(this);
            m_keyDownNoted = msg == WM_KEYDOWN;
            if (OnKeyMessage(msg, wParam, lParam))
                return true;
        } else if (msg == kWmImeStartComposition) {
            OnImeStartComposition();
            return true;
        }
    }
    return SWindow::ProcessSwndMessage(msg, wParam, lParam, result);
}

bool SWkeWebkit::OnMouseMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    const float f = EngineScale();
    const int x = static_cast<int>((GET_X_LPARAM(lParam) - m_rcWindow.left) * f);
    const int y = static_cast<int>((GET_Y_LPARAM(lParam) - m_rcWindow.top) * f);
    const auto flags = static_cast<unsigned int>(wParam & kMouseFlagMask);
    const bool press = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
    const bool release = msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP;
    if (press)
        NotePageUserAction(this);
    if (msg == WM_LBUTTONDOWN && y <= ScalePx(m_captionHeight)) {
        // The top band drags the host window. The desktop runs the move on
        // its own after this returns and the press's release may still come
        // here: it is kept from the page, which saw the press begin a drag.
        m_dragging = true;
        CallWke(Wke().wkeFireMouseEvent, m_view, msg, x, y, flags);
        SendMessageW(GetHostHwnd(), WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
        SetFocus();
        return true;
    }
    if (press) {
        // A release that never came (the desktop kept it) swallows no later one.
        m_dragging = false;
        SetFocus();
        SetCapture();
    } else if (release) {
        if (std::exchange(m_dragging, false))
            return true;
        ReleaseCapture();
    }
    CallWke(Wke().wkeFireMouseEvent, m_view, msg, x, y, flags);
    return true;
}

bool SWkeWebkit::OnWheel(WPARAM wParam, LPARAM lParam)
{
    // The wheel comes with screen coordinates.
    const CPoint origin = m_container != nullptr ? m_container->ContainerToScreen(CPoint(0, 0)) : CPoint(0, 0);
    const float f = EngineScale();
    const int x = static_cast<int>((GET_X_LPARAM(lParam) - origin.x - m_rcWindow.left) * f);
    const int y = static_cast<int>((GET_Y_LPARAM(lParam) - origin.y - m_rcWindow.top) * f);
    const int delta = static_cast<short>(HIWORD(static_cast<DWORD_PTR>(wParam)));
    const auto flags = static_cast<unsigned int>(LOWORD(static_cast<DWORD_PTR>(wParam)));
    return CallWke(Wke().wkeFireMouseWheelEvent, m_view, x, y, delta, flags);
}

bool SWkeWebkit::OnKeyMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    const auto code = static_cast<unsigned int>(wParam);
    const unsigned int flags = WkeKeyFlags(lParam);
    if (msg == WM_KEYDOWN) {
        const bool handled = CallWke(Wke().wkeFireKeyDownEvent, m_view, code, flags, false);
        // Escape goes on to the host window after the page: it closes a web
        // page's dialog as it closes every other dialog.
        return handled && code != VK_ESCAPE;
    }
    if (msg == WM_KEYUP)
        return CallWke(Wke().wkeFireKeyUpEvent, m_view, code, flags, false);
    return CallWke(Wke().wkeFireKeyPressEvent, m_view, code, flags, false);
}

void SWkeWebkit::OnImeStartComposition()
{
    // The kit has no input-method interface to place the candidate and
    // composition windows with; the caret's place is kept for when it has.
    const wkeRect caret = CallWke(Wke().wkeGetCaret, m_view);
    m_imeCaret = CRect(CPoint(m_rcWindow.left + caret.x, m_rcWindow.top + caret.y), CSize(caret.w, caret.h));
}

} // namespace SOUI
