/*
 * Runs the hooks of objects from process-wide tables keyed by window and then by the hooking
 * object's address. Hook subclasses the window on its first hook and stores the object's function.
 * The destructor removes the object's entry and restores the window's procedure when no hook is
 * left. HookProc runs the hooks and the previous procedure through RunHooks and drops the window's
 * entries on WM_NCDESTROY.
 */
#include "hook/hook_wnd_proc.h"

#include "win/messages.h"
#include "win/window.h"

namespace {

struct ObjectHookTables {
    hookdetail::PreviousProcs previous;
    hookdetail::HookTable<CqHookWndProc*> chains;
};

ObjectHookTables& Tables()
{
    // Never destroyed: windows may still get messages while the process exits.
    static ObjectHookTables* tables = new ObjectHookTables;
    return *tables;
}

} // namespace

LRESULT CqHookWndProc::OnHookMessage(HWND, UINT, WPARAM, LPARAM) { return 1; }

CqHookWndProc::~CqHookWndProc()
{
    ObjectHookTables& tables = Tables();
    // After the window is destroyed its entries are gone, so a stale m_hwnd fails the Has check
    // and nothing is restored.
    if (m_hwnd == nullptr || !tables.chains.Has(m_hwnd))
        return;
    tables.chains.Remove(m_hwnd, this);
    if (tables.chains.Has(m_hwnd))
        return;
    tables.previous.Restore(m_hwnd, &HookProc);
}

int CqHookWndProc::HookWindow(HWND wnd)
{
    // The lambda captures this, so the entry must go before the object does, which the destructor
    // takes care of.
    return Hook(wnd, [this](HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
        return OnHookMessage(w, message, wParam, lParam);
    });
}

int CqHookWndProc::Hook(HWND wnd, WndHookFunc func)
{
    ObjectHookTables& tables = Tables();
    // A hook whose window has been destroyed has ended; the object may hook again.
    if (!IsWindow(wnd) || (m_hwnd != nullptr && tables.chains.Has(m_hwnd, this)))
        return -1;
    tables.previous.Subclass(wnd, &HookProc);
    tables.chains.Put(wnd, this, std::move(func));
    m_hwnd = wnd;
    return 0;
}

LRESULT CqHookWndProc::HookProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ObjectHookTables& tables = Tables();
    const std::optional<LRESULT> result =
        hookdetail::RunHooks(tables.previous, tables.chains, wnd, message, wParam, lParam);
    if (!result)
        return 0;
    if (message == WM_NCDESTROY) {
        tables.chains.RemoveWindow(wnd);
        tables.previous.Forget(wnd, &HookProc);
    }
    return *result;
}
