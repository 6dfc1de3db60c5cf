/*
 * Models window visibility, minimised state, rectangle, z-order and foreground in one lock-guarded
 * Table, and implements the Win32 calls that read or change it. Calls given a proxy handle from
 * FindRemoteWindow are forwarded through RemoteCall, and in the other process Answer runs these
 * same functions on the real window. Parent links and class names live instead in the core's
 * window records under the core lock. AttachThreadInput only records its calls and checks its
 * arguments, and the win functions let tests read the z-order, take the recorded calls, force
 * input attaching to fail and set the topmost hook.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>

#include "core.h"
#include "win/errors.h"
#include "win/message_loop.h"
#include "win/messages.h"
#include "win/window.h"
#include "win/window_state.h"
#include "window_directory.h"
#include "window_state_internal.h"

using namespace win::detail;

namespace {

// WithState creates a window's State the first time anything touches it.
struct State {
    bool visible = false;
    bool minimised = false;
    RECT rect;
};

struct Table {
    std::mutex lock;
    std::unordered_map<std::uintptr_t, State> states;
    // It may still hold destroyed windows; PlaceLocked drops them and WindowZOrder skips them.
    std::vector<HWND> zorder; // top first
    HWND foreground = nullptr;
    std::vector<win::ThreadInputCall> inputCalls;
    bool failInput = false;
};

// Allocated and never deleted, so it stays usable during static destruction and exit handlers.
Table& TheTable()
{
    static Table* table = new Table;
    return *table;
}

// Runs f on the window's state; FALSE when the window is gone.
template <typename F>
BOOL WithState(HWND hwnd, F f)
{
    // The window is checked before the lock is taken; its state is keyed by HandleKey.
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    f(table, table.states[HandleKey(hwnd)]);
    return TRUE;
}

// Removes hwnd and every destroyed window first, then inserts it: HWND_BOTTOM goes last, HWND_TOP,
// HWND_TOPMOST, HWND_NOTOPMOST or an after not in the list go first, and any other window goes
// just below after. For z = {A, B, C}, placing D after B gives {A, B, D, C}.
void PlaceLocked(Table& table, HWND hwnd, HWND after)
{
    auto& z = table.zorder;
    std::erase_if(z, [&](HWND h) { return h == hwnd || !IsWindow(h); });
    if (after == HWND_BOTTOM) {
        z.push_back(hwnd);
        return;
    }
    auto it = std::find(z.begin(), z.end(), after);
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST || it == z.end())
        z.insert(z.begin(), hwnd);
    else
        z.insert(it + 1, hwnd);
}

// Atomic, so SetTopmostHook and SetWindowPos may run on different threads without the table lock.
std::atomic<win::TopmostHook>& TopmostHookSlot()
{
    static std::atomic<win::TopmostHook> hook{nullptr};
    return hook;
}

} // namespace

// Returns the earlier visibility rather than success; for a proxy it returns the other process's
// answer, FALSE when none comes.
BOOL ShowWindow(HWND hwnd, int command)
{
    if (IsRemoteWindow(hwnd))
        return RemoteCall(hwnd, "SHOW " + std::to_string(command)).value_or(0) != 0 ? TRUE : FALSE;
    bool wasVisible = false;
    WithState(hwnd, [&](Table& table, State& s) {
        wasVisible = s.visible;
        switch (command) {
        case SW_HIDE:
            s.visible = false;
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            s.visible = true;
            s.minimised = true;
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
        case SW_SHOWMAXIMIZED:
            s.visible = true;
            s.minimised = false;
            break;
        // Other commands such as SW_SHOW make the window visible and leave its minimised flag as
        // it was.
        default:
            s.visible = true;
            break;
        }
        // A window that is hidden or minimised stops being the foreground.
        if ((!s.visible || s.minimised) && table.foreground == hwnd)
            table.foreground = nullptr;
    });
    // For a gone window WithState fails and wasVisible stays false, so the result is FALSE.
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd)
{
    bool visible = false;
    WithState(hwnd, [&](Table&, State& s) { visible = s.visible; });
    return visible ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd)
{
    if (IsRemoteWindow(hwnd))
        return RemoteCall(hwnd, "ICONIC").value_or(0) != 0 ? TRUE : FALSE;
    bool minimised = false;
    WithState(hwnd, [&](Table&, State& s) { minimised = s.minimised; });
    return minimised ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags)
{
    // Another process's window can only be raised.
    if (IsRemoteWindow(hwnd))
        return after == HWND_TOP && (flags & SWP_NOZORDER) == 0 && RemoteCall(hwnd, "TOP").value_or(0) != 0;
    // With SWP_NOSIZE the old width and height are kept from the new corner: rect {0,0,100,50}
    // moved to (10,20) becomes {10,20,110,70}.
    const BOOL placed = WithState(hwnd, [&](Table& table, State& s) {
        const LONG width = s.rect.right - s.rect.left;
        const LONG height = s.rect.bottom - s.rect.top;
        if (!(flags & SWP_NOMOVE)) {
            s.rect.left = x;
            s.rect.top = y;
        }
        s.rect.right = s.rect.left + ((flags & SWP_NOSIZE) ? width : cx);
        s.rect.bottom = s.rect.top + ((flags & SWP_NOSIZE) ? height : cy);
        // Hiding is applied after showing, so with both flags set the window ends hidden.
        if (flags & SWP_SHOWWINDOW)
            s.visible = true;
        if (flags & SWP_HIDEWINDOW)
            s.visible = false;
        if (!(flags & SWP_NOZORDER))
            PlaceLocked(table, hwnd, after);
    });
    // Outside the table's lock: the desktop mirrors its windows into it.
    const bool topmostChange = after == HWND_TOPMOST || after == HWND_NOTOPMOST;
    // The hook runs only when placing succeeded and the z-order was not excluded, and it gets true
    // for HWND_TOPMOST.
    if (placed && topmostChange && !(flags & SWP_NOZORDER))
        if (win::TopmostHook hook = TopmostHookSlot().load())
            hook(hwnd, after == HWND_TOPMOST);
    return placed;
}

// The repaint flag is ignored; only the rectangle changes, and the z-order stays as it is.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL)
{
    return WithState(hwnd, [&](Table&, State& s) { s.rect = RECT{x, y, x + width, y + height}; });
}

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    if (rect == nullptr)
        return FALSE;
    return WithState(hwnd, [&](Table&, State& s) { *rect = s.rect; });
}

// Refuses an unknown window, an unknown non-null parent and a window as its own parent. It moves
// hwnd from the old parent's children to the new one's, and a null parent detaches it. Returns the
// old parent.
HWND SetParent(HWND hwnd, HWND parent)
{
    Core& core = TheCore();
    std::lock_guard guard(core.lock);
    Window* window = FindWindowLocked(hwnd);
    if (window == nullptr || (parent != nullptr && FindWindowLocked(parent) == nullptr) || parent == hwnd) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HWND old = window->parent;
    if (Window* oldParent = FindWindowLocked(old))
        std::erase(oldParent->children, hwnd);
    window->parent = parent;
    if (Window* newParent = FindWindowLocked(parent))
        newParent->children.push_back(hwnd);
    return old;
}

// Longer class names are cut to maxCount - 1 characters plus the NUL.
int GetClassNameW(HWND hwnd, LPWSTR buffer, int maxCount)
{
    if (buffer == nullptr || maxCount <= 0)
        return 0;
    Core& core = TheCore();
    std::lock_guard guard(core.lock);
    Window* window = FindWindowLocked(hwnd);
    if (window == nullptr) {
        buffer[0] = 0;
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return CopyWindowText(window->className, buffer, maxCount);
}

// The lock is released before IsWindow, and a foreground window destroyed since then reads as
// null.
HWND GetForegroundWindow()
{
    Table& table = TheTable();
    HWND foreground;
    {
        std::lock_guard guard(table.lock);
        foreground = table.foreground;
    }
    return IsWindow(foreground) ? foreground : nullptr;
}

// Locally it shows the window, makes it the foreground and puts it on top without clearing
// minimised, which is why SwitchToThisWindow and Answer restore first.
BOOL SetForegroundWindow(HWND hwnd)
{
    if (IsRemoteWindow(hwnd))
        return RemoteCall(hwnd, "FOREGROUND").value_or(0) != 0 ? TRUE : FALSE;
    return WithState(hwnd, [&](Table& table, State& s) {
        s.visible = true;
        table.foreground = hwnd;
        PlaceLocked(table, hwnd, HWND_TOP);
    });
}

// Every call is recorded, failing or not, for TakeThreadInputCalls.
BOOL AttachThreadInput(DWORD attach, DWORD attachTo, BOOL doAttach)
{
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    table.inputCalls.push_back({attach, attachTo, doAttach});
    if (table.failInput || attach == 0 || attachTo == 0 || attach == attachTo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

void SwitchToThisWindow(HWND hwnd, BOOL)
{
    if (IsIconic(hwnd))
        ShowWindow(hwnd, SW_RESTORE);
    SetForegroundWindow(hwnd);
}

// On the owning thread any message is sent directly, with no timeout. From another thread only
// WM_GETTEXT works, sent from a detached thread while this one waits up to timeoutMs.
LRESULT SendMessageTimeoutW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT, UINT timeoutMs, DWORD_PTR* result)
{
    if (result != nullptr)
        *result = 0;
    DWORD owner = GetWindowThreadProcessId(hwnd, nullptr);
    if (owner == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (owner == GetCurrentThreadId()) {
        const LRESULT r = SendMessageW(hwnd, msg, wParam, lParam);
        if (result != nullptr)
            *result = static_cast<DWORD_PTR>(r);
        return 1;
    }
    if (msg != WM_GETTEXT) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    // The owner may answer after we gave up: it writes into a buffer of its own.
    const std::size_t capacity = static_cast<std::size_t>(wParam);
    // The buffer and promise are shared with the detached thread, so a late answer writes only
    // there and never into the caller's lParam. The extra element keeps a NUL after capacity
    // characters.
    auto text = std::make_shared<std::vector<wchar_t>>(capacity + 1, L'\0');
    auto answer = std::make_shared<std::promise<LRESULT>>();
    std::future<LRESULT> future = answer->get_future();
    std::thread([hwnd, wParam, text, answer] {
        answer->set_value(SendMessageW(hwnd, WM_GETTEXT, wParam, reinterpret_cast<LPARAM>(text->data())));
    }).detach();
    if (future.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready) {
        SetLastError(ERROR_TIMEOUT);
        return 0;
    }
    const LRESULT r = future.get();
    auto* out = reinterpret_cast<wchar_t*>(lParam);
    if (out != nullptr && capacity > 0)
        std::copy_n(text->data(), capacity, out);
    if (result != nullptr)
        *result = static_cast<DWORD_PTR>(r);
    return 1;
}

namespace win {

// Destroyed windows are skipped in the copy, and the stored list stays unchanged.
std::vector<HWND> WindowZOrder()
{
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    std::vector<HWND> z;
    for (HWND h : table.zorder)
        if (IsWindow(h))
            z.push_back(h);
    return z;
}

std::vector<ThreadInputCall> TakeThreadInputCalls()
{
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    // Hands over the recorded calls and leaves the record empty.
    return std::exchange(table.inputCalls, {});
}

void FailThreadInput(bool fail)
{
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    table.failInput = fail;
}

namespace detail {

// maxCount must be at least 1: "Notepad" with maxCount 4 copies "Not", adds the NUL and returns 3.
int CopyWindowText(const std::wstring& text, LPWSTR buffer, int maxCount)
{
    const auto n = static_cast<int>(std::min<std::size_t>(text.size(), static_cast<std::size_t>(maxCount - 1)));
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return n;
}

LRESULT DefSysCommand(HWND hwnd, WPARAM command)
{
    // The low four bits of the command are ignored, so SC_RESTORE | 2 still restores; other
    // commands do nothing.
    switch (command & 0xFFF0) {
    case SC_RESTORE:
        ShowWindow(hwnd, SW_RESTORE);
        break;
    case SC_MINIMIZE:
        ShowWindow(hwnd, SW_MINIMIZE);
        break;
    default:
        break;
    }
    return 0;
}

} // namespace detail

} // namespace win

// A null hook stops SetWindowPos from reporting topmost changes.
void win::SetTopmostHook(TopmostHook hook) { TopmostHookSlot().store(hook); }
