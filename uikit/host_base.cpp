/*
 * Implements the class-independent pieces of SHostBase. It relays messages to parts, installs the
 * window's own theme styles and swaps the kit tooltip for the manager. It also keeps the minimum
 * size on display changes and hands main-thread records to the dispatcher.
 */
#include "uikit/host_base.h"

#include <algorithm>

#include "dispatch/main_thread_dispatcher.h"
#include "soui/app.h"
#include "soui/kit_messages.h"
#include "uikit/mgr_tooltip.h"
#include "uikit/theme_style.h"

namespace SOUI::host_base {

bool RelayToParts(const std::vector<PartEntry>& parts, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A part's handler may change the list or destroy parts: walk a copy and
    // skip parts that are gone.
    const std::vector<PartEntry> snapshot = parts;
    for (const PartEntry& part : snapshot) {
        // The handle must still resolve to the same window, or the part is gone and is skipped.
        if (FindSwnd(part.swnd) != part.wnd)
            continue;
        bool handled = false;
        part.wnd->SSendMessage(msg, wParam, lParam, &handled);
        if (handled)
            return true;
    }
    return false;
}

bool IsRelayedUserMessage(UINT msg) { return msg >= WM_USER && !IsKitControlMessage(msg); }

void ApplyOwnTheme(SHostWnd& host, SStylePool& pool, pugi::xml_node root)
{
    // A second call clears the earlier styles and detaches the pool. It is attached again only
    // when the new group has entries.
    if (!pool.IsEmpty()) {
        pool.Clear();
        host.SetStylePool(nullptr);
    }
    ApplyThemeStyle(root.child("themeStyle"), &pool);
    if (!pool.IsEmpty())
        host.SetStylePool(&pool);
}

IToolTip* ReplaceToolTip(IToolTip* tip, SMessageLoop* loop)
{
    IToolTipFactory* factory = SApplication::getSingleton().GetToolTipFactory();
    // Without a kit tooltip or a factory, nothing changes and the given pointer comes back.
    if (tip == nullptr || factory == nullptr)
        return tip;
    // The kit tooltip stops filtering and goes back to the application's factory before the
    // manager joins the loop.
    loop->RemoveMessageFilter(tip);
    factory->DestroyToolTip(tip);
    auto* manager = new SMgrTooltip;
    loop->AddMessageFilter(manager);
    return manager;
}

SMgrTooltip* AsMgrTooltip(IToolTip* tip) { return dynamic_cast<SMgrTooltip*>(tip); }

bool DropMgrTooltip(IToolTip* tip, SMessageLoop* loop)
{
    auto* manager = AsMgrTooltip(tip);
    if (manager == nullptr)
        return false;
    loop->RemoveMessageFilter(manager);
    delete manager;
    return true;
}

void KeepMinSize(SHostWnd& host, LPARAM screenSize)
{
    const CSize minSize = host.GetMinSize();
    // A zero minimum in either direction means no minimum is kept.
    if (minSize.cx == 0 || minSize.cy == 0)
        return;
    const CRect r = host.GetWindowRect();
    // Only a window lower than its minimum height is resized; its width grows only when it is also
    // too narrow.
    if (r.Height() >= minSize.cy)
        return;
    // The low word holds the screen width and the high word its height. With a 400x600 minimum on
    // a 1024x500 screen, a 300x300 window becomes 400x500.
    const int screenW = LOWORD(static_cast<DWORD_PTR>(screenSize));
    const int screenH = HIWORD(static_cast<DWORD_PTR>(screenSize));
    const int width = r.Width() < minSize.cx ? std::min<int>(minSize.cx, screenW) : r.Width();
    const int height = std::min<int>(minSize.cy, screenH);
    // Straight to the backend: the host's own placing would grow a window
    // back past a screen smaller than its minimum.
    Backend().SetWindowPos(host.m_hWnd, CRect(r.left, r.top, r.left + width, r.top + height),
                           SWP_NOZORDER | SWP_NOACTIVATE);
}

void FlushMainThreadTasks() { CMainThreadDispatcher::GetInstance().Flush(); }

void RunMainThreadTask(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CMainThreadDispatcher::GetInstance().OnMessage(hwnd, msg, wParam, lParam);
}

} // namespace SOUI::host_base
