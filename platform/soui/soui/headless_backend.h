#pragma once
// The headless backend: native windows kept in memory (place, z-order,
// visibility, enabled state, focus, capture), one 1920x1080 monitor, input
// injected by tests, and the last presented frame of each window, which can be
// written as PNG. Deterministic: nothing depends on a display or real time
// (tests switch the messaging core to its manual clock).

#include <functional>
#include <map>
#include <vector>

#include "soui/drop_target.h"
#include "soui/native_backend.h"

namespace SOUI {

class SHeadlessBackend : public SNativeBackend {
public:
    SHeadlessBackend();

    void OnNativeCreated(HWND hwnd, const NativeWndParams& params) override;
    void OnNativeDestroyed(HWND hwnd) override;
    void ShowWindow(HWND hwnd, int cmd) override;
    void SetWindowPos(HWND hwnd, const CRect& rect, UINT flags) override;
    void SetTitle(HWND hwnd, const std::wstring& title) override;
    void Present(HWND hwnd) override;
    void BeginMoveDrag(HWND hwnd) override { m_moveDrags.push_back(hwnd); }
    void SetWindowOpacity(HWND hwnd, double opacity) override;
    void PresentFrame(HWND hwnd, SBitmap* frame, const CRect& dirty) override;
    bool CanBlendWindows() const override { return m_canBlend; }
    CRect GetMonitorRect(HWND) const override { return m_monitor; }
    CRect GetMonitorWorkRect(HWND) const override { return m_work; }
    int GetMonitorScale(HWND) const override { return m_scale; }
    CPoint GetCursorPos() const override { return m_cursor; }
    void SetCursorKind(HWND hwnd, CursorKind shape) override { m_cursors[hwnd] = shape; }
    // The pointer's look last set for the window (the arrow when never set).
    CursorKind GetCursorKind(HWND hwnd) const
    {
        auto it = m_cursors.find(hwnd);
        return it == m_cursors.end() ? CursorKind::Arrow : it->second;
    }
    void OnModalLoopStarted(HWND hwnd) override;

    // --- for tests ---
    // Runs `hook` inside each modal loop as it starts (with the dialog's window).
    void SetModalHook(std::function<void(HWND)> hook) { m_modalHook = std::move(hook); }
    void SetMonitorScale(int scale) { m_scale = scale; }
    // A desktop without a compositor (false) or with one (true, the default).
    void SetCanBlendWindows(bool canBlend) { m_canBlend = canBlend; }
    // The windows asked to follow the mouse in a move, oldest first.
    const std::vector<HWND>& MoveDragRequests() const { return m_moveDrags; }
    void ClearMoveDragRequests() { m_moveDrags.clear(); }
    // Each opacity set for the window (clamped), oldest first.
    std::vector<double> OpacityChanges(HWND hwnd) const;
    void ClearOpacityChanges() { m_opacityChanges.clear(); }
    // The window's size each time it was asked to show, oldest first.
    std::vector<CSize> ShownSizes(HWND hwnd) const;
    // Windows from top to bottom.
    const std::vector<HWND>& ZOrder() const { return m_zorder; }
    std::wstring GetTitle(HWND hwnd) const;
    HWND GetOwner(HWND hwnd) const;

    // Posts mouse input at a point in the window's client area, as the desktop
    // would: to the capturing window if there is one (in its coordinates).
    // False when the window is gone, hidden or disabled.
    bool InjectMouse(HWND hwnd, UINT msg, CPoint pt, WPARAM keys = 0);
    // A wheel turn of `delta` (120 per notch) at a client point; sent, as on
    // Windows, with screen coordinates.
    bool InjectWheel(HWND hwnd, CPoint pt, int delta, WPARAM keys = 0);
    // Move, press and release of the left button.
    bool InjectClick(HWND hwnd, CPoint pt);
    // Key down (and WM_CHAR for characters), key up, to the focused window.
    bool InjectKey(UINT vk);
    bool InjectChar(wchar_t ch);
    // A file manager's drag of `uriList` (a text/uri-list) entering the
    // window at a client point and dropped there, through the window's drop
    // target; the effect of the drop.
    DROPEFFECT InjectDrop(HWND hwnd, const std::string& uriList, CPoint pt);
    // The monitor changes size: every window gets WM_DISPLAYCHANGE.
    void InjectDisplayChange(const CRect& monitor, const CRect& work);
    // The monitor's scale changes: every window gets WM_DPICHANGED.
    void InjectScaleChange(int scale);
    // As if no frame had been shown yet: what asks to run after the first
    // frame waits for the next one.
    void ForgetFirstFrame() { ForgetFrameShown(); }
    // Serves every pending message (sent, posted, due timers) of this thread.
    void Pump();
    // Moves the manual clock and serves the timers that came due.
    void Advance(std::uint64_t ms);

    // The last frame presented for the window, null when none.
    SBitmap* GetFrame(HWND hwnd) const;
    bool WritePng(HWND hwnd, const std::string& path) const;

private:
    struct Native : SNativeState {
        CRect normalRect; // where a maximised window goes back to
    };
    Native* Find(HWND hwnd);
    const Native* Find(HWND hwnd) const;
    SNativeState* LookupNative(HWND hwnd) override { return Find(hwnd); }
    std::vector<HWND> NativeWindows() const override;
    void Raise(HWND hwnd);
    void ApplyShow(HWND hwnd, int cmd);

    std::map<HWND, Native> m_windows;
    std::vector<HWND> m_zorder;
    CRect m_monitor{0, 0, 1920, 1080};
    CRect m_work{0, 0, 1920, 1040};
    int m_scale = 100;
    bool m_canBlend = true;
    CPoint m_cursor;
    std::map<HWND, CursorKind> m_cursors;
    std::function<void(HWND)> m_modalHook;
    std::vector<HWND> m_moveDrags;
    std::map<HWND, std::vector<double>> m_opacityChanges;
    std::map<HWND, std::vector<CSize>> m_shownSizes;
};

// The headless backend in use (installing it when another one is).
SHeadlessBackend& HeadlessBackend();

} // namespace SOUI
