#pragma once
// A window whose own procedure counts what reaches it, for the subclassing tests.

#include <memory>

#include "test_window.h"

namespace hooktest {

inline constexpr UINT WM_PING = WM_USER + 5;
// What the window's own procedure answers to WM_PING.
inline constexpr LRESULT kOwnResult = 100;

class CountingWindow {
public:
    CountingWindow() : m_wnd(wintest::MakeWindow(&m_handler)), m_own(GetWindowLongPtrW(m_wnd, GWLP_WNDPROC)) {}
    ~CountingWindow() { Destroy(); }
    CountingWindow(const CountingWindow&) = delete;
    CountingWindow& operator=(const CountingWindow&) = delete;

    HWND Wnd() const { return m_wnd; }
    LRESULT Ping() { return SendMessageW(m_wnd, WM_PING, 0, 0); }
    // How many WM_PING reached the window's own procedure.
    int OwnPings() const { return m_pings; }
    bool Subclassed() const { return GetWindowLongPtrW(m_wnd, GWLP_WNDPROC) != m_own; }
    void Destroy()
    {
        if (IsWindow(m_wnd))
            DestroyWindow(m_wnd);
    }

private:
    int m_pings = 0;
    wintest::Handler m_handler = [this](HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_PING) {
            ++m_pings;
            return kOwnResult;
        }
        return DefWindowProcW(wnd, message, wParam, lParam);
    };
    HWND m_wnd;
    LONG_PTR m_own;
};

} // namespace hooktest
