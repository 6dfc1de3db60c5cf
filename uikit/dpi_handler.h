#pragma once
// SDpiHandler<T>: rescales a host window T to the scale of its monitor, once
// when the window is initialised and again whenever the desktop reports a
// new DPI. Scales are percentages (100 at 96 DPI) in steps of 25. T derives
// from this and from a kit host, and calls ProcessDpiMessage at the end of
// its message map.

#include <algorithm>

#include "soui/host_wnd.h"
#include "soui/kit_messages.h"

namespace SOUI {

// The step of 25 at or below a raw percentage, from 100 to 300.
int NormalizeScale(int rawPercent);
// The scale of the monitor the window is on, as the desktop reports it.
int GetWindowDpiScale(HWND hwnd);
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
            const int scale = NormalizeScale(HIWORD(static_cast<DWORD_PTR>(wParam)) * 100 / 96);
            const RECT suggested = *reinterpret_cast<const RECT*>(lParam);
            OnScaleChanged(static_cast<WORD>(scale), suggested);
        }
    }
};

} // namespace SOUI
