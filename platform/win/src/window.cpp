/*
 * Keeps the process's windows in the core table under the core lock. Classes map names to
 * procedures, and each window records its thread queue, parent, children, title, procedure and
 * user data. Procedures are called with the lock released, so a procedure may call back into these
 * functions. CreateWindowExW inserts the window before sending WM_NCCREATE and WM_CREATE.
 * DestroyWindow sends WM_DESTROY, destroys the children and sends WM_NCDESTROY, and RetireWindow
 * then drops the entry, its timers and the sends still pending to it. FindWindowW searches this
 * table first and then other processes.
 */
#include <algorithm>

#include "core.h"
#include "win/message_loop.h"
#include "win/messages.h"
#include "win/window.h"
#include "window_directory.h"
#include "window_state_internal.h"

using namespace win::detail;

namespace {

// The procedure of a window, read under the lock; null when the window is gone.
WNDPROC ProcOf(HWND hwnd)
{
    Core& core = TheCore();
    std::lock_guard guard(core.lock);
    Window* window = FindWindowLocked(hwnd);
    return window == nullptr ? nullptr : window->proc;
}

LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc = ProcOf(hwnd);
    // A message to a missing window returns 0 without calling anything.
    return proc == nullptr ? 0 : proc(hwnd, msg, wParam, lParam);
}

// Takes the window out of the table and releases every thread waiting on a
// message sent to it.
void RetireWindow(HWND hwnd)
{
    Core& core = TheCore();
    std::vector<std::shared_ptr<SentMessage>> released;
    {
        std::lock_guard guard(core.lock);
        Window* window = FindWindowLocked(hwnd);
        if (window == nullptr)
            return;
        std::shared_ptr<ThreadQueue> queue = window->queue;
        // Detached from the parent's child list so the parent no longer lists the dead handle.
        if (Window* parent = FindWindowLocked(window->parent)) {
            auto& siblings = parent->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
        }
        core.windows.erase(HandleKey(hwnd));
        // The window's timers go with it so no WM_TIMER is produced for the dead handle.
        RemoveWindowTimersLocked(*queue, hwnd);
        auto& sent = queue->sent;
        for (auto it = sent.begin(); it != sent.end();) {
            // Each pending send to this window is marked done and taken off the queue, so its
            // sender is not left waiting for a reply that cannot come.
            if ((*it)->hwnd == hwnd) {
                (*it)->done = true;
                released.push_back(*it);
                it = sent.erase(it);
            } else {
                ++it;
            }
        }
        // Senders are notified while core.lock is still held.
        for (auto& message : released)
            if (message->senderWake != nullptr)
                message->senderWake->notify_all();
    }
}

} // namespace

BOOL RegisterClassW(const WNDCLASSW* wc)
{
    if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr)
        return FALSE;
    Core& core = TheCore();
    std::lock_guard guard(core.lock);
    // Registering a name again replaces its procedure.
    core.classes[wc->lpszClassName] = wc->lpfnWndProc;
    return TRUE;
}

HWND CreateWindowExW(DWORD, LPCWSTR className, LPCWSTR title, DWORD, HWND parent, LPVOID createParams)
{
    if (className == nullptr)
        return nullptr;
    // The window belongs to the creating thread's queue.
    std::shared_ptr<ThreadQueue> queue = CurrentQueue();
    Core& core = TheCore();
    HWND hwnd = nullptr;
    {
        std::lock_guard guard(core.lock);
        auto cls = core.classes.find(className);
        if (cls == core.classes.end())
            return nullptr;
        // An unknown parent fails creation; a null parent makes a top-level window.
        if (parent != nullptr && FindWindowLocked(parent) == nullptr)
            return nullptr;
        // Handles come from a counter stepping by 4, e.g. successive windows get n, n+4, n+8.
        hwnd = reinterpret_cast<HWND>(core.nextHandle);
        core.nextHandle += 4;
        Window window;
        window.threadId = queue->threadId;
        window.queue = queue;
        window.parent = parent;
        window.className = className;
        window.title = title != nullptr ? title : L"";
        window.proc = cls->second;
        core.windows.emplace(HandleKey(hwnd), std::move(window));
        if (Window* parentWindow = FindWindowLocked(parent))
            parentWindow->children.push_back(hwnd);
    }
    // cs lives in this frame, so its address stays valid only during the two creation calls.
    CREATESTRUCTW cs;
    cs.lpCreateParams = createParams;
    cs.hwndParent = parent;
    cs.lpszName = title;
    cs.lpszClass = className;
    const auto csParam = reinterpret_cast<LPARAM>(&cs);
    // WM_NCCREATE returning 0 skips WM_CREATE; either that or WM_CREATE returning -1 destroys the
    // window and fails creation.
    if (!CallProc(hwnd, WM_NCCREATE, 0, csParam) || CallProc(hwnd, WM_CREATE, 0, csParam) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // A procedure may have destroyed the window during creation, in which case null is returned.
    return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd)
{
    std::vector<HWND> children;
    {
        Core& core = TheCore();
        std::lock_guard guard(core.lock);
        Window* window = FindWindowLocked(hwnd);
        // Only the owning thread may destroy a window, and the destroying flag stops re-entry,
        // e.g. a DestroyWindow call from inside WM_DESTROY returns FALSE.
        if (window == nullptr || window->destroying || window->threadId != GetCurrentThreadId())
            return FALSE;
        window->destroying = true;
    }
    CallProc(hwnd, WM_DESTROY, 0, 0);
    {
        Core& core = TheCore();
        std::lock_guard guard(core.lock);
        // Children are copied after WM_DESTROY, which may have changed them, and the copy is
        // walked without the lock because each child's destruction calls procedures.
        if (Window* window = FindWindowLocked(hwnd))
            children = window->children;
    }
    // Each child runs the whole sequence, its own children included, before this window gets
    // WM_NCDESTROY.
    for (HWND child : children)
        DestroyWindow(child);
    CallProc(hwnd, WM_NCDESTROY, 0, 0);
    RetireWindow(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    if (hwnd == nullptr)
        return FALSE;
    Core& core = TheCore();
    std::lock_guard guard(core.lock);
    return FindWindowLocked(hwnd) != nullptr ? TRUE : FALSE;
}

HWND GetParent(HWND hwnd)
{
    Core& core = TheCore();
    std::lock_guard guard(core.lock);
    Window* window = FindWindowLocked(hwnd);
    return window == nullptr ? nullptr : window->parent;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId)
{
    Core& core = TheCore();
    std::lock_guard guard(core.lock);
    Window* window = FindWindowLocked(hwnd);
    if (window == nullptr)
        return 0;
    // The process id is always the caller's own.
    if (processId != nullptr)
        *processId = GetCurrentProcessId();
    return window->threadId;
}

namespace win::detail {

HWND FindLocalWindow(LPCWSTR className, LPCWSTR title)
{
    Core& core = TheCore();
    HWND found = nullptr;
    std::lock_guard guard(core.lock);
    for (auto& [key, window] : core.windows) {
        // Windows being destroyed are not found.
        if (window.destroying)
            continue;
        if (className != nullptr && window.className != className)
            continue;
        if (title != nullptr && window.title != title)
            continue;
        // The oldest matching window, as a top-level search would find it first.
        HWND hwnd = reinterpret_cast<HWND>(key);
        // A smaller key means an earlier handle from the increasing counter.
        if (found == nullptr || key < HandleKey(found))
            found = hwnd;
    }
    return found;
}

} // namespace win::detail

HWND FindWindowW(LPCWSTR className, LPCWSTR title)
{
    HWND found = win::detail::FindLocalWindow(className, title);
    // Then the windows of the user's other processes that answer for theirs.
    return found != nullptr ? found : FindRemoteWindow(className, title);
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index)
{
    Core& core = TheCore();
    std::lock_guard guard(core.lock);
    Window* window = FindWindowLocked(hwnd);
    if (window == nullptr)
        return 0;
    // Only the procedure and user-data slots exist; any other index reads 0.
    if (index == GWLP_WNDPROC)
        return reinterpret_cast<LONG_PTR>(window->proc);
    if (index == GWLP_USERDATA)
        return window->userData;
    return 0;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value)
{
    Core& core = TheCore();
    std::lock_guard guard(core.lock);
    Window* window = FindWindowLocked(hwnd);
    if (window == nullptr)
        return 0;
    LONG_PTR old = 0;
    if (index == GWLP_WNDPROC) {
        // A null procedure is refused, returning 0 and keeping the old one.
        if (value == 0)
            return 0;
        old = reinterpret_cast<LONG_PTR>(window->proc);
        window->proc = reinterpret_cast<WNDPROC>(value);
    } else if (index == GWLP_USERDATA) {
        old = window->userData;
        window->userData = value;
    }
    // Unknown indices change nothing and return 0.
    return old;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return proc == nullptr ? 0 : proc(hwnd, msg, wParam, lParam);
}

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SYSCOMMAND:
        // Messages not listed do nothing and return 0.
        return DefSysCommand(hwnd, wParam);
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        // By default WM_CLOSE destroys the window.
        DestroyWindow(hwnd);
        return 0;
    case WM_SETTEXT:
        return SetWindowTextW(hwnd, reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT:
        return GetWindowTextW(hwnd, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
    default:
        return 0;
    }
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount)
{
    // A null buffer or a non-positive size returns 0 without writing anything.
    if (buffer == nullptr || maxCount <= 0)
        return 0;
    Core& core = TheCore();
    std::lock_guard guard(core.lock);
    Window* window = FindWindowLocked(hwnd);
    if (window == nullptr) {
        // A missing window still leaves an empty string in the buffer.
        buffer[0] = 0;
        return 0;
    }
    return CopyWindowText(window->title, buffer, maxCount);
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text)
{
    Core& core = TheCore();
    std::lock_guard guard(core.lock);
    Window* window = FindWindowLocked(hwnd);
    if (window == nullptr)
        return FALSE;
    // A null text sets an empty title.
    window->title = text != nullptr ? text : L"";
    return TRUE;
}
