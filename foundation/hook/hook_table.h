#pragma once
// What the two subclassing mechanisms share: per-window hook tables walked in
// key order, and the procedures that subclassing replaced. UI thread only.

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "win/types.h"
#include "win/window.h"

// A hook's result steers the chain: 0 stops it; anything else lets the next
// hook run; after the last hook, 1 lets the previous procedure run and any
// other value is the message's result.
using WndHookFunc = std::function<LRESULT(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)>;

namespace hookdetail {

template <typename Key>
class HookTable {
public:
    bool Has(HWND wnd) const { return m_hooks.count(wnd) != 0; }
    bool Has(HWND wnd, Key key) const
    {
        auto it = m_hooks.find(wnd);
        return it != m_hooks.end() && it->second.count(key) != 0;
    }
    void Put(HWND wnd, Key key, WndHookFunc func) { m_hooks[wnd][key] = std::move(func); }
    // The window's entry goes with its last hook.
    void Remove(HWND wnd, Key key)
    {
        auto it = m_hooks.find(wnd);
        if (it == m_hooks.end())
            return;
        it->second.erase(key);
        if (it->second.empty())
            m_hooks.erase(it);
    }
    void RemoveWindow(HWND wnd) { m_hooks.erase(wnd); }

    // Calls the window's hooks in key order until one returns 0 and gives the
    // last result, 1 when there are none. A hook may hook and unhook while it
    // runs: the walk follows the keys present when it began, skips those
    // removed meanwhile and calls a copy, so removing the running hook is safe.
    // An empty hook passes on (1).
    LRESULT Walk(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        std::vector<Key> keys;
        if (auto it = m_hooks.find(wnd); it != m_hooks.end()) {
            for (const auto& entry : it->second)
                keys.push_back(entry.first);
        }
        LRESULT result = 1;
        for (const Key& key : keys) {
            WndHookFunc func;
            {
                auto it = m_hooks.find(wnd);
                if (it == m_hooks.end())
                    break;
                auto hook = it->second.find(key);
                if (hook == it->second.end())
                    continue;
                func = hook->second;
            }
            result = func ? func(wnd, message, wParam, lParam) : 1;
            if (result == 0)
                break;
        }
        return result;
    }

private:
    std::map<HWND, std::map<Key, WndHookFunc>> m_hooks;
};

// The window procedures that a mechanism replaced, by window.
class PreviousProcs {
public:
    WNDPROC Find(HWND wnd) const;
    // Installs `ours` unless the window already has a recorded procedure.
    void Subclass(HWND wnd, WNDPROC ours);
    // Called when the window's last hook goes: puts the previous procedure
    // back and forgets the window. When another procedure has been installed
    // over ours since, putting ours' predecessor back would cut that one off,
    // so ours stays, passing every message on, until the window is destroyed.
    void Restore(HWND wnd, WNDPROC ours);
    // The window is being destroyed: puts the previous procedure back when
    // ours is installed and forgets the window in any case.
    void Forget(HWND wnd, WNDPROC ours);

private:
    std::map<HWND, WNDPROC> m_procs;
};

// The common part of an installed procedure: nothing for a window that has no
// recorded previous procedure; otherwise the hooks run, then the previous
// procedure when they let it (a window whose hooks are all gone passes on).
// The previous procedure is read first, since a hook may remove the last entry.
template <typename Key>
std::optional<LRESULT> RunHooks(const PreviousProcs& previous, HookTable<Key>& hooks, HWND wnd, UINT message,
                                WPARAM wParam, LPARAM lParam)
{
    const WNDPROC proc = previous.Find(wnd);
    if (proc == nullptr)
        return std::nullopt;
    LRESULT result = hooks.Walk(wnd, message, wParam, lParam);
    if (result == 1)
        result = CallWindowProcW(proc, wnd, message, wParam, lParam);
    return result;
}

} // namespace hookdetail
