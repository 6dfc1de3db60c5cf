#pragma once
// A window whose procedure is a lambda, for the messaging tests.

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "wait.h"
#include "win/winapi.h"

namespace wintest {

using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

inline LRESULT CALLBACK_Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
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

// Shows that a thread waits inside a call that serves messages sent to its
// windows (a cross-thread SendMessageW, GetMessageW, a modal loop): a window
// of that thread answers a probe only then. Made and destroyed on the thread
// to watch, before it starts to wait.
class WaitProbe {
public:
    static constexpr UINT kMessage = WM_APP + 0x3F00;

    WaitProbe() : m_wnd(MakeWindow(&m_handler)) {}
    ~WaitProbe() { DestroyWindow(m_wnd); }
    WaitProbe(const WaitProbe&) = delete;
    WaitProbe& operator=(const WaitProbe&) = delete;

    HWND Window() const { return m_wnd; }

private:
    Handler m_handler = [](HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        return msg == kMessage ? 1 : DefWindowProcW(wnd, msg, wParam, lParam);
    };
    HWND m_wnd;
};

// True once the thread owning `probe` has answered it, so that thread now
// waits in a call that serves sent messages. The probe is sent from a thread
// of its own: the caller serves nothing meanwhile (a send from the caller
// would serve the caller's own windows while it waits). False only when no
// answer came within the shared bound.
inline bool ProbeAnswered(HWND probe)
{
    auto answer = std::make_shared<std::promise<LRESULT>>();
    std::future<LRESULT> answered = answer->get_future();
    // Detached, so that a thread that never waits fails the test instead of hanging it.
    std::thread([probe, answer] { answer->set_value(SendMessageW(probe, WaitProbe::kMessage, 0, 0)); }).detach();
    return answered.wait_for(testsupport::kWaitBound) == std::future_status::ready && answered.get() == 1;
}

// Sends `msg` to `hwnd` from a thread of its own and returns its reply to
// come once that thread waits inside the send; `waiting` is false when it
// never did within the shared bound.
inline std::future<LRESULT> SendFromWaitingThread(HWND hwnd, UINT msg, WPARAM wParam, bool& waiting)
{
    std::promise<HWND> probeMade;
    std::future<HWND> probe = probeMade.get_future();
    auto reply = std::async(std::launch::async, [hwnd, msg, wParam, made = std::move(probeMade)]() mutable {
        WaitProbe probe;
        made.set_value(probe.Window());
        return SendMessageW(hwnd, msg, wParam, 0);
    });
    waiting = ProbeAnswered(probe.get());
    return reply;
}

} // namespace wintest
