#pragma once
// What a host window needs of the desktop: the native window's place,
// visibility, enabled state, focus and capture, presenting painted frames, and
// the monitors. Native windows are windows of the messaging core, so messages
// reach them on their thread; the backend keeps their desktop side.

#include <functional>
#include <vector>

#include "soui/ref.h"
#include "soui/render.h"
#include "soui/types.h"

namespace SOUI {

// Native window flags.
inline constexpr DWORD NWF_POPUP = 0x01;       // owned popup (no taskbar entry, placed in screen coordinates)
inline constexpr DWORD NWF_TOOLWINDOW = 0x02;  // no taskbar entry
inline constexpr DWORD NWF_TRANSLUCENT = 0x04; // per-pixel alpha
inline constexpr DWORD NWF_TOPMOST = 0x08;
inline constexpr DWORD NWF_NOACTIVATE = 0x10;
inline constexpr DWORD NWF_RESIZABLE = 0x20;
// A modal dialog: the desktop keeps it above the window it belongs to.
inline constexpr DWORD NWF_MODAL = 0x40;

struct NativeWndParams {
    HWND owner = nullptr;
    std::wstring className;
    std::wstring title;
    CRect rect;
    DWORD flags = 0;
    // The smallest size the user may give the window (0: no limit), in screen pixels.
    CSize minSize;
};

// Returned by GetDesktopWindow-style queries: stands for the whole screen.
inline HWND const HWND_DESKTOP_SENTINEL = reinterpret_cast<HWND>(~std::uintptr_t{0} - 1);

class IBackend {
public:
    virtual ~IBackend() = default;

    virtual void OnNativeCreated(HWND hwnd, const NativeWndParams& params) = 0;
    virtual void OnNativeDestroyed(HWND hwnd) = 0;

    // The NWF_* flags the window was created with; 0 for an unknown window.
    virtual DWORD GetFlags(HWND hwnd) const = 0;
    // Whether the desktop blends translucent windows with what lies below
    // them (a compositor runs); where it cannot, they show opaque.
    virtual bool CanBlendWindows() const = 0;

    virtual void ShowWindow(HWND hwnd, int cmd) = 0;
    virtual bool IsWindowVisible(HWND hwnd) const = 0;
    virtual bool IsIconic(HWND hwnd) const = 0;
    virtual bool IsZoomed(HWND hwnd) const = 0;
    // Screen rectangle; SWP_* flags say what to leave alone. Sends WM_SIZE
    // when the size changes.
    virtual void SetWindowPos(HWND hwnd, const CRect& rect, UINT flags) = 0;
    virtual CRect GetWindowRect(HWND hwnd) const = 0;
    virtual void EnableWindow(HWND hwnd, bool enable) = 0;
    virtual bool IsWindowEnabled(HWND hwnd) const = 0;
    virtual void SetFocus(HWND hwnd) = 0;
    virtual HWND GetFocus() const = 0;
    virtual void SetCapture(HWND hwnd) = 0;
    virtual void ReleaseCapture() = 0;
    virtual HWND GetCapture() const = 0;
    virtual void SetTitle(HWND hwnd, const std::wstring& title) = 0;
    // The window's icons for the taskbar and the window list, in several
    // sizes; the desktop picks the one it needs.
    virtual void SetIcons(HWND hwnd, const std::vector<SAutoRefPtr<SBitmap>>& icons) = 0;
    // The smallest size the user may resize the window to (see NativeWndParams).
    virtual void SetMinSize(HWND hwnd, CSize minSize) = 0;
    // Restores, raises and activates.
    virtual void Present(HWND hwnd) = 0;
    // Starts moving the window with the mouse (from a button press on its caption).
    virtual void BeginMoveDrag(HWND hwnd) = 0;
    // The whole window's opacity, 0 (clear) to 1 (opaque, the default); a
    // desktop without a compositor shows the window opaque.
    virtual void SetWindowOpacity(HWND hwnd, double opacity) = 0;
    virtual double GetWindowOpacity(HWND hwnd) const = 0;
    // Makes the window stay above other windows, or no longer (NWF_TOPMOST
    // changed after creation; SetWindowPos with HWND_TOPMOST/HWND_NOTOPMOST).
    virtual void SetTopmost(HWND, bool) {}

    // Shows a painted frame; `dirty` is the part that changed.
    virtual void PresentFrame(HWND hwnd, SBitmap* frame, const CRect& dirty) = 0;

    // The monitor nearest the window (or the primary one for null).
    virtual CRect GetMonitorRect(HWND hwnd) const = 0;
    virtual CRect GetMonitorWorkRect(HWND hwnd) const = 0;
    virtual int GetMonitorScale(HWND hwnd) const = 0;
    virtual CPoint GetCursorPos() const = 0;
    // How long a text caret stays shown, and then hidden, in ms: INFINITE when
    // the desktop says carets do not blink, 0 when the backend cannot tell.
    virtual UINT GetCaretBlinkTime() const { return 0; }

    // The native windows that `owner` owns (not those owned by them).
    virtual std::vector<HWND> GetOwnedWindows(HWND owner) const = 0;

    // The mouse pointer's look over the window (kept until set again); a
    // backend that cannot show it ignores it.
    virtual void SetCursorKind(HWND, CursorKind) {}

    // Called inside every modal loop once it runs, with the dialog's window.
    virtual void OnModalLoopStarted(HWND hwnd) = 0;

    // Runs `task` on the UI thread's loop once the first frame of a shown
    // window is on the screen, in the order asked; when one already is, on
    // the loop's next idle turn. Never from inside the call.
    virtual void CallAfterFirstFrame(std::function<void()> task) = 0;
};

// The backend in use; the headless one unless another was installed.
IBackend& Backend();
void SetBackend(IBackend* backend);

} // namespace SOUI
