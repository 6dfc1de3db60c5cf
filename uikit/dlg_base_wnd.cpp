/*
 * Shares the message order of SDlgBase without the modal stack or the mask. It flushes the queued
 * main-thread tasks at WM_INITDIALOG, runs WM_MAIN_THREAD_TASK records itself, and offers every
 * timer to the parts.
 */
#include "uikit/dlg_base_wnd.h"

#include "dispatch/main_thread_task.h"

namespace SOUI {

SDlgBaseWnd::SDlgBaseWnd(const std::wstring& layoutResId) : SHostBase<SHostWnd>(layoutResId) {}

// Closes the window while this class's handling still runs (the tooltip
// manager goes on WM_DESTROY).
SDlgBaseWnd::~SDlgBaseWnd() { DestroyWindow(); }

bool SDlgBaseWnd::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    switch (msg) {
    case WM_INITDIALOG:
        host_base::FlushMainThreadTasks();
        // The break lets the kit host also see WM_INITDIALOG after the flush.
        break;
    case WM_CREATE:
        SHostWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
        ReplaceToolTip();
        return true;
    case WM_DESTROY:
        DropToolTip();
        SHostWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
        result = 0;
        return true;
    case WM_DISPLAYCHANGE:
        host_base::KeepMinSize(*this, lParam);
        return true;
    case WM_COPYDATA:
    case WM_COMMAND:
    // Unlike SDlgBase, this host has no timer of its own, so every timer is offered to the parts.
    case WM_TIMER:
        if (RelayToParts(msg, wParam, lParam))
            return true;
        break;
    case WM_MAIN_THREAD_TASK:
        // Task records are consumed here and never reach the kit host.
        host_base::RunMainThreadTask(hwnd, msg, wParam, lParam);
        return true;
    default:
        if (host_base::IsRelayedUserMessage(msg) && RelayToParts(msg, wParam, lParam))
            return true;
        break;
    }
    if (SHostWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result))
        return true;
    // DPI handling runs only for messages the kit host did not take.
    ProcessDpiMessage(hwnd, msg, wParam, lParam);
    result = 0;
    return false;
}

} // namespace SOUI
