/*
 * Records the procedure each window had before subclassing and puts it back. Subclass records it
 * once per window, so a second hook keeps the first recorded procedure. Restore reinstates it only
 * while ours is still installed. Forget drops the record even when another procedure sits over
 * ours.
 */
#include "hook/hook_table.h"

#include "win/messages.h"
#include "win/window.h"

namespace hookdetail {

namespace {

bool Installed(HWND wnd, WNDPROC proc)
{
    return GetWindowLongPtrW(wnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(proc);
}

} // namespace

WNDPROC PreviousProcs::Find(HWND wnd) const
{
    auto it = m_procs.find(wnd);
    return it == m_procs.end() ? nullptr : it->second;
}

void PreviousProcs::Subclass(HWND wnd, WNDPROC ours)
{
    if (m_procs.count(wnd) != 0)
        return;
    m_procs[wnd] = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(wnd, GWLP_WNDPROC));
    SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ours));
}

void PreviousProcs::Restore(HWND wnd, WNDPROC ours)
{
    auto it = m_procs.find(wnd);
    if (it == m_procs.end())
        return;
    if (Installed(wnd, ours))
        SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second));
    else if (IsWindow(wnd))
        return; // subclassed over ours: stay and pass messages on
    // A destroyed window also reaches this line, so its record is dropped.
    m_procs.erase(it);
}

void PreviousProcs::Forget(HWND wnd, WNDPROC ours)
{
    Restore(wnd, ours);
    m_procs.erase(wnd);
}

} // namespace hookdetail
