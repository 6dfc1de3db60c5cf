#pragma once
// What every backend does the same way for its native windows: answering
// state queries, enabling, and keeping the focus and the capture. Each backend
// keeps its own windows and says how to find one.

#include <deque>
#include <functional>

#include "soui/backend.h"
#include "soui/native_state.h"

namespace SOUI {

class SNativeBackend : public IBackend {
public:
    // Routes the messaging core's topmost changes to the backend in use.
    SNativeBackend();
    ~SNativeBackend() override;
    DWORD GetFlags(HWND hwnd) const override;
    bool IsWindowVisible(HWND hwnd) const override;
    bool IsIconic(HWND hwnd) const override;
    bool IsZoomed(HWND hwnd) const override;
    CRect GetWindowRect(HWND hwnd) const override;
    void EnableWindow(HWND hwnd, bool enable) override;
    bool IsWindowEnabled(HWND hwnd) const override;
    void SetFocus(HWND hwnd) override;
    HWND GetFocus() const override { return m_focus; }
    void SetCapture(HWND hwnd) override;
    void ReleaseCapture() override;
    HWND GetCapture() const override { return m_capture; }
    std::vector<HWND> GetOwnedWindows(HWND owner) const override;
    // Both keep the value in the window's state; a desktop backend also
    // hands it to the desktop.
    void SetIcons(HWND hwnd, const std::vector<SAutoRefPtr<SBitmap>>& icons) override;
    void SetMinSize(HWND hwnd, CSize minSize) override;
    // Kept in the window's state (clamped to 0..1); a desktop backend also
    // hands it to the desktop.
    void SetWindowOpacity(HWND hwnd, double opacity) override;
    double GetWindowOpacity(HWND hwnd) const override;
    // Keeps the change in the window's NWF_TOPMOST flag and hands it to the desktop.
    void SetTopmost(HWND hwnd, bool topmost) override;
    // The window's icons and smallest size, as last set.
    std::vector<SAutoRefPtr<SBitmap>> GetIcons(HWND hwnd) const;
    CSize GetMinSize(HWND hwnd) const;
    void CallAfterFirstFrame(std::function<void()> task) override;

protected:
    // The state kept for a native window, null when this backend has none.
    virtual SNativeState* LookupNative(HWND hwnd) = 0;
    const SNativeState* LookupNative(HWND hwnd) const { return const_cast<SNativeBackend*>(this)->LookupNative(hwnd); }
    // Every native window this backend keeps.
    virtual std::vector<HWND> NativeWindows() const = 0;
    // Copies the window's state into the messaging core.
    void Mirror(HWND hwnd);
    // The end of every SetWindowPos, once the backend placed the window: shows
    // or hides it as the SWP_* flags ask, mirrors it into the core and tells
    // the window what changed since `before`.
    void FinishWindowPos(HWND hwnd, const CRect& before, UINT flags);
    // Drops the focus and capture of a window that is going away.
    void ForgetNative(HWND hwnd);
    // The desktop's side of SetTopmost; nothing for a backend without one.
    virtual void ApplyTopmost(HWND, bool) {}
    // What a backend calls each time a shown window's frame is on the screen:
    // the first time, the tasks waiting for it are run from the loop.
    void NoteFrameShown();
    // For a test backend that runs several programs in one process.
    void ForgetFrameShown() { m_frameShown = false; }
    // Sends what was drawn to the display before those tasks run, so that
    // the frame is seen while they work; nothing for a backend without one.
    virtual void FlushFrames() {}

    template <class Map>
    static std::vector<HWND> KeysOf(const Map& windows)
    {
        std::vector<HWND> keys;
        for (const auto& entry : windows)
            keys.push_back(entry.first);
        return keys;
    }

    HWND m_focus = nullptr;
    HWND m_capture = nullptr;

private:
    void ScheduleAfterFirstFrame();
    static int RunAfterFirstFrame(void* self);

    bool m_frameShown = false;
    // The loop's idle source that runs the tasks, 0 when none is waiting.
    unsigned m_afterFrameSource = 0;
    std::deque<std::function<void()>> m_afterFirstFrame;
};

} // namespace SOUI
