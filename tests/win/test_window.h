/*
 * Lets a test make a window whose messages go to a Handler it owns. MakeWindow passes the handler
 * pointer as creation data; the procedure stores it at WM_NCCREATE and forwards every later
 * message to it. A missing or empty Handler falls back to default processing. Ready polls a future
 * and by default does not wait.
 */
#pragma once
// A window whose procedure is a lambda, for the messaging tests.

#include <chrono>
#include <functional>
#include <future>

#include "wait.h"
#include "win/winapi.h"

namespace wintest {

using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

inline LRESULT CALLBACK_Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // The window's user data is where later messages find the handler.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        return TRUE;
    }
    auto* handler = reinterpret_cast<Handler*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (handler != nullptr && *handler)
        return (*handler)(hwnd, msg, wParam, lParam);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Creates a window on the calling thread; the handler must outlive it.
inline HWND MakeWindow(Handler* handler, HWND parent = nullptr, const wchar_t* title = L"test")
{
    // A function-local static, so the class is registered once per process, even from several
    // threads.
    static const bool registered = [] {
        WNDCLASSW wc;
        wc.lpfnWndProc = CALLBACK_Proc;
        wc.lpszClassName = L"TestWindow";
        return RegisterClassW(&wc) != FALSE;
    }();
    (void)registered;
    return CreateWindowExW(0, L"TestWindow", title, 0, parent, handler);
}

template <typename T>
bool Ready(const std::future<T>& f, std::chrono::milliseconds wait = std::chrono::milliseconds(0))
{
    return f.wait_for(wait) == std::future_status::ready;
}

} // namespace wintest
