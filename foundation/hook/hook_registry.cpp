/*
 * Keeps the id-keyed hooks of windows in one process-wide set of tables: the procedures replaced
 * by subclassing, and pre and post handler tables keyed by window and then by the address of the
 * caller's id variable. HookWndProc subclasses the window once and stores both handlers under the
 * id. UnHookWndProc removes them and restores the procedure with the last one. HookWndProcDispatch
 * runs the pre handlers and the previous procedure through RunHooks, then the post handlers, and
 * drops everything for the window on WM_NCDESTROY.
 */
#include "hook/hook_registry.h"

#include "win/messages.h"
#include "win/window.h"

namespace {

struct RegistryTables {
    hookdetail::PreviousProcs previous;
    hookdetail::HookTable<HWND*> pre;
    hookdetail::HookTable<HWND*> post;
};

RegistryTables& Tables()
{
    // Never destroyed: windows may still get messages while the process exits.
    static RegistryTables* tables = new RegistryTables;
    return *tables;
}

} // namespace

int HookWndProc(HWND* id, HWND wnd, WndHookFunc pre, WndHookFunc post)
{
    if (id == nullptr || *id != nullptr || !IsWindow(wnd))
        return -1;
    RegistryTables& tables = Tables();
    tables.previous.Subclass(wnd, &HookWndProcDispatch);
    tables.pre.Put(wnd, id, std::move(pre));
    tables.post.Put(wnd, id, std::move(post));
    *id = wnd;
    return 0;
}

int UnHookWndProc(HWND* id)
{
    if (id == nullptr)
        return 0;
    RegistryTables& tables = Tables();
    HWND wnd = *id;
    if (!tables.pre.Has(wnd)) {
        // Its window was destroyed, which ended the hook.
        if (wnd != nullptr && !IsWindow(wnd))
            *id = nullptr;
        return 0;
    }
    tables.pre.Remove(wnd, id);
    tables.post.Remove(wnd, id);
    *id = nullptr;
    // The pre table alone decides whether hooks are left, since every id is put into and removed
    // from both tables together.
    if (!tables.pre.Has(wnd))
        tables.previous.Restore(wnd, &HookWndProcDispatch);
    return 0;
}

LRESULT HookWndProcDispatch(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    RegistryTables& tables = Tables();
    const std::optional<LRESULT> result =
        hookdetail::RunHooks(tables.previous, tables.pre, wnd, message, wParam, lParam);
    if (!result)
        return 0;
    tables.post.Walk(wnd, message, wParam, lParam);
    // The post handlers have already seen WM_NCDESTROY when the window's entries are dropped here.
    if (message == WM_NCDESTROY) {
        tables.pre.RemoveWindow(wnd);
        tables.post.RemoveWindow(wnd);
        tables.previous.Forget(wnd, &HookWndProcDispatch);
    }
    return *result;
}
