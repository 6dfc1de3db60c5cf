#pragma once
// SDpiHandler<T>: rescales a host window T to the scale of its monitor, once
// when the window is initialised and again whenever the desktop reports a
// new DPI. Scales are percentages (100 at 96 DPI) in steps of 25. T derives
// from this and from a kit host, and calls ProcessDpiMessage at the end of
// its message map.

#include <algorithm>
#include <cstdint>

#include "soui/host_wnd.h"
#include "soui/kit_messages.h"
#include "sys/version_record.h"

namespace SOUI {

// The step of 25 at or below a raw percentage, from 100 to 300.
int NormalizeScale(int rawPercent);
// The scale of the monitor the window is on, as the desktop reports it.
int GetWindowDpiScale(HWND hwnd);
// The scale of the screen the window is on (its DPI x 100 / 96, not
// normalised). The desktop answers this and GetWindowDpiScale alike.
int GetScreenDpiScale(HWND hwnd);
// The version of the system the program runs on: the numbers of the
// kernel's release (6.1.0-18 gives 6, 1, 0, 18). False, the outputs
// untouched, when it cannot be read.
bool GetNtdllVersion(std::uint32_t& major, std::uint32_t& minor, std::uint32_t& build, std::uint32_t& revision);
// True when the version's (major, minor, build) is at least the given one,
// compared in that order.
bool IsVersionAtLeast(const VersionRecord& version, std::uint32_t major, std::uint32_t minor, std::uint32_t build);
// A design length at a scale in percent, rounded half up:
// floor(length x scale / 100 + 0.5).
int ScaleLength(int length, int scale);

template <class T>
class SDpiHandler {
public:
    virtual ~SDpiHandler() = default;

    // Moves the window to rect's top-left at the new scale: its size follows
    // the scale, no smaller than its minimum size there.
    virtual void OnScaleChanged(WORD scale, const RECT& rect)
    {
        T& host = static_cast<T&>(*this);
        const int current = host.GetRoot()->GetScale();
        if (scale == current || scale == 0 || current <= 0)
            return;
        const CRect now = host.GetWindowRect();
        const int width = static_cast<int>(static_cast<long long>(now.Width()) * scale / current);
        const int height = static_cast<int>(static_cast<long long>(now.Height()) * scale / current);
        const CSize minSize = host.GetMinSize(scale);
        host.GetRoot()->SetScale(scale);
        host.SetWindowPos(CRect(rect.left, rect.top, rect.left + std::max<int>(width, minSize.cx),
                                rect.top + std::max<int>(height, minSize.cy)),
                          SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // The desktop reports `dpi` dots per inch: the scale step it makes.
    void OnDpiChanged(WORD dpi, const RECT& rect)
    {
        OnScaleChanged(static_cast<WORD>(NormalizeScale(dpi * 100 / 96)), rect);
    }

protected:
    // WM_INITDIALOG and WM_DPICHANGED; never marks them handled. Sizes follow
    // the scale only while layouts count in dp.
    void ProcessDpiMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (GetDefaultLayoutUnit() != SLayoutSize::dp)
            return;
        if (msg == WM_INITDIALOG) {
            // Created at 100 %: grow around the old centre.
            const int scale = NormalizeScale(GetWindowDpiScale(hwnd));
            const CRect r = static_cast<T&>(*this).GetWindowRect();
            const int width = r.Width() * scale / 100;
            const int height = r.Height() * scale / 100;
            const CPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            const RECT target{centre.x - width / 2, centre.y - height / 2, centre.x - width / 2 + width,
                              centre.y - height / 2 + height};
            OnScaleChanged(static_cast<WORD>(scale), target);
        } else if (msg == WM_DPICHANGED && lParam != 0) {
            const RECT suggested = *reinterpret_cast<const RECT*>(lParam);
            OnDpiChanged(HIWORD(static_cast<DWORD_PTR>(wParam)), suggested);
        }
    }
};

} // namespace SOUI
