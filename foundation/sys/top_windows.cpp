/*
 * Window helpers for finding, raising, hiding, reading and centring top-level windows, plus a
 * default-route test over /proc/net/route, a cached IsWow64Process lookup and a semaphore release
 * that retries. The only state shared between calls is the cached function pointer. Titles and
 * class names pass through one fixed buffer of kTextChars characters, so longer texts come back
 * cut short.
 */
#include "sys/top_windows.h"

#include <atomic>
#include <fstream>
#include <sstream>

#include "sys/single_exe.h"
#include "text/convert.h"
#include "win/errors.h"
#include "win/message_loop.h"
#include "win/messages.h"
#include "win/sync.h"
#include "win/system_info.h"
#include "win/timer.h"
#include "win/window.h"
#include "win/window_state.h"

namespace {

constexpr int kTextChars = 260;
constexpr DWORD kPollMs = 5;
constexpr DWORD kSemaphoreRetryMs = 20;

using IsWow64ProcessFn = BOOL (*)(HANDLE, BOOL*);
// Holds the looked-up function once it is found; two threads that both make the first call each
// look it up and store the same pointer.
std::atomic<IsWow64ProcessFn> g_isWow64Process{nullptr};

template <typename Read>
std::wstring ReadText(HWND window, Read read)
{
    if (window == nullptr)
        return {};
    // Zeroed first, so a read that fails or copies nothing still gives an empty string.
    wchar_t buffer[kTextChars] = {};
    read(window, buffer, kTextChars);
    return buffer;
}

} // namespace

bool IsWow64()
{
    IsWow64ProcessFn fn = g_isWow64Process.load();
    if (fn == nullptr) {
        // Looked up by name at run time; when it is absent the answer is false and nothing is
        // cached, so the next call looks again.
        fn = reinterpret_cast<IsWow64ProcessFn>(GetProcAddress(GetModuleHandleW(L"kernel32"), "IsWow64Process"));
        if (fn == nullptr)
            return false;
        g_isWow64Process.store(fn);
    }
    BOOL wow = FALSE;
    fn(reinterpret_cast<HANDLE>(std::intptr_t{-1}), &wow);
    return wow != FALSE;
}

bool FindAndActivateWindow(const std::wstring& wndClass, const std::wstring& wndTitle, std::uint32_t timeoutMs)
{
    HWND window = FindWindowWait(wndClass, wndTitle, timeoutMs);
    if (window == nullptr)
        return false;
    ForceForegroundWindow(window);
    return true;
}

BOOL ActivateWindowTop(HWND window)
{
    ForceForegroundWindow(window);
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
}

bool ActivateWindowWait(HWND window, HWND after, std::uint32_t timeoutMs, const volatile std::uint8_t* cancel)
{
    ShowWindow(window, SW_RESTORE);
    ShowWindow(window, SW_SHOW);
    ForceForegroundWindow(window);
    SetWindowPos(window, after, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    // With no timeout, the answer is one look at the foreground window taken right after the
    // raise.
    if (timeoutMs == 0)
        return GetForegroundWindow() == window;
    const DWORD start = GetTickCount();
    for (;;) {
        if (cancel != nullptr && *cancel == 1)
            return false;
        // The unsigned difference stays right across a tick-count wraparound: start 0xFFFFFFF0 and
        // now 0x10 give 0x20 ms elapsed.
        if (static_cast<DWORD>(GetTickCount() - start) >= timeoutMs)
            return false;
        if (GetForegroundWindow() == window)
            return true;
        Sleep(kPollMs); // a pause between polls, so the wait does not burn a core
    }
}

BOOL HideWindow(HWND window)
{
    ShowWindow(window, SW_MINIMIZE);
    return ShowWindow(window, SW_HIDE);
}

std::wstring GetWindowTitle(HWND window) { return ReadText(window, GetWindowTextW); }

std::string GetWindowTitleA(HWND window) { return UnicodeToAnsi(GetWindowTitle(window)); }

std::wstring GetWindowClass(HWND window) { return ReadText(window, GetClassNameW); }

std::string GetWindowClassA(HWND window) { return UnicodeToAnsi(GetWindowClass(window)); }

std::wstring GetWindowTitleTimeout(HWND window, std::uint32_t timeoutMs)
{
    wchar_t buffer[kTextChars] = {};
    DWORD_PTR result = 0;
    // Returns 0 when the window is hung or the timeout passes, and the partly filled buffer is
    // then dropped.
    if (SendMessageTimeoutW(window, WM_GETTEXT, kTextChars, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                            timeoutMs, &result) == 0)
        return {};
    // WM_GETTEXT may fill the whole buffer, so the last element is forced to the terminator before
    // the text is copied out.
    buffer[kTextChars - 1] = 0;
    return buffer;
}

bool CenterWindowOver(HWND reference, HWND window, std::uint8_t async)
{
    RECT ref;
    RECT own;
    GetWindowRect(reference, &ref);
    GetWindowRect(window, &own);
    const LONG w = own.right - own.left;
    const LONG h = own.bottom - own.top;
    // Centres by halves with integer division: a reference from 100 to 900 (800 wide) and a
    // 201-wide window give left = 100 + (400 - 100) = 400.
    const LONG left = ref.left + ((ref.right - ref.left) / 2 - w / 2);
    const LONG top = ref.top + ((ref.bottom - ref.top) / 2 - h / 2);
    // Only the value 1 takes the asynchronous path; any other value moves the window at once,
    // keeping its size, and repaints it.
    if (async == 1)
        SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_ASYNCWINDOWPOS);
    else
        MoveWindow(window, left, top, w, h, TRUE);
    return true;
}

HWND SetParentWindow(HWND window, HWND parent)
{
    HWND current = GetParent(window);
    // When the parent already matches, it is returned without calling SetParent; otherwise the
    // result is SetParent's, the previous parent or null.
    if (current == parent)
        return current;
    return SetParent(window, parent);
}

bool IsInternetConnected(std::uint32_t* flags)
{
    // A default route (destination 0) that is up.
    std::ifstream routes("/proc/net/route");
    std::string line;
    bool connected = false;
    // An unopened file fails this read and the loop, which leaves the answer false.
    std::getline(routes, line); // the header
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway;
        unsigned flagsField = 0;
        // The flags column is hex; a line that fails to parse leaves the destination unmatched or
        // the flags 0, so it never counts.
        fields >> iface >> destination >> gateway >> std::hex >> flagsField;
        if (destination == "00000000" && (flagsField & 1) != 0)
            connected = true;
    }
    // No flag is ever reported: the output is 0 whether or not a route was found.
    if (flags != nullptr)
        *flags = 0;
    return connected;
}

bool IsInternetConnected() { return IsInternetConnected(nullptr); }

bool ReleaseSemaphoreRetry(HANDLE semaphore, LONG count, LONG* previous)
{
    if (semaphore == nullptr)
        return false;
    for (;;) {
        if (ReleaseSemaphore(semaphore, count, previous))
            return true;
        // Only a full semaphore is retried, with no limit on attempts; any other failure returns
        // false at once.
        if (GetLastError() != ERROR_TOO_MANY_POSTS)
            return false;
        Sleep(kSemaphoreRetryMs);
    }
}
