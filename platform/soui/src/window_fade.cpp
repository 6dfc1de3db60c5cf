/*
 * Fades a host window in or out by stepping its opacity on a timer. AnimateHostWindow records a
 * Fade in a per-window map and starts a timer that calls FadeStep, which sets the opacity from the
 * share of time elapsed. Once the fade's length has passed, FinishFade drops the entry, hides a
 * faded-out window and restores full opacity. A new request first cancels any fade the window
 * already has.
 */
#include "soui/window_fade.h"

#include <cstdint>
#include <map>

#include "soui/host_wnd.h"
#include "win/timer.h"

namespace SOUI {

namespace {

struct Fade {
    std::uint64_t start = 0;
    DWORD duration = 0;
    bool hide = false;
};

// The timer id of a window's fade ("FADE"), apart from the host's own timers.
constexpr UINT_PTR kFadeTimer = 0x46414445;

// Fades of the UI thread's windows, by window.
std::map<HWND, Fade>& Fades()
{
    static std::map<HWND, Fade> fades;
    return fades;
}

void StopFade(HWND hwnd)
{
    if (Fades().erase(hwnd) != 0)
        ::KillTimer(hwnd, kFadeTimer);
}

// A faded-out window is left hidden and opaque, so that showing it again
// shows it whole.
void FinishFade(HWND hwnd, bool hide)
{
    StopFade(hwnd);
    if (hide) {
        if (SHostWnd* host = SHostWnd::FromHwnd(hwnd))
            host->ShowWindow(SW_HIDE);
        else
            Backend().ShowWindow(hwnd, SW_HIDE);
    }
    Backend().SetWindowOpacity(hwnd, 1.0);
}

void FadeStep(HWND hwnd, UINT, UINT_PTR, DWORD)
{
    auto it = Fades().find(hwnd);
    if (it == Fades().end()) {
        ::KillTimer(hwnd, kFadeTimer);
        return;
    }
    // Copied because FinishFade erases the entry the iterator points to.
    const Fade fade = it->second;
    const std::uint64_t elapsed = GetTickCount64() - fade.start;
    if (elapsed >= fade.duration) {
        FinishFade(hwnd, fade.hide);
        return;
    }
    // Example: 200 ms into a 400 ms fade gives 0.5, so a fade-in sets 0.5 and a fade-out sets 1 -
    // 0.5.
    const double done = static_cast<double>(elapsed) / fade.duration;
    Backend().SetWindowOpacity(hwnd, fade.hide ? 1.0 - done : done);
}

} // namespace

bool AnimateHostWindow(SHostWnd& host, DWORD timeMs, DWORD flags)
{
    const HWND hwnd = host.m_hWnd;
    if (hwnd == nullptr || !IsWindow(hwnd))
        return false;
    // Entries of destroyed windows are dropped so that a later window given the same handle does
    // not pick up a stale fade.
    std::erase_if(Fades(), [](const auto& entry) { return !IsWindow(entry.first); });
    const bool hide = (flags & AW_HIDE) != 0;
    const int showCmd = (flags & AW_ACTIVATE) ? SW_SHOW : SW_SHOWNOACTIVATE;
    const bool wasFading = Fades().count(hwnd) != 0;
    StopFade(hwnd);
    if (!(flags & AW_BLEND) || timeMs == 0) {
        // A fade cut short can leave the window part transparent, so an instant show or hide
        // restores full opacity.
        if (wasFading)
            Backend().SetWindowOpacity(hwnd, 1.0);
        host.ShowWindow(hide ? SW_HIDE : showCmd);
        return true;
    }
    if (!hide) {
        Backend().SetWindowOpacity(hwnd, 0.0);
        host.ShowWindow(showCmd);
    }
    Fades()[hwnd] = Fade{GetTickCount64(), timeMs, hide};
    ::SetTimer(hwnd, kFadeTimer, WINDOW_FADE_STEP_MS, &FadeStep);
    return true;
}

} // namespace SOUI
