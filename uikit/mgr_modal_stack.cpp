/*
 * Keeps dialogs oldest first and application windows in registration order. The windows are
 * disabled while the dialog list is non-empty and enabled again by the removal that empties it.
 * Every window call goes through the IModalWindowSystem given at construction, so the stack
 * behaves the same on a fake. RemoveDialog's behaviour depends on m_mode, which RemoveDialogEx
 * swaps for one call and then restores.
 */
#include "uikit/mgr_modal_stack.h"

#include <algorithm>
#include <utility>

namespace {
constexpr int kStackDone = 100;
constexpr int kStackChanged = 101;
} // namespace

CMgrModalStack* CMgrModalStack::GetInstance()
{
    static CMgrModalStack* instance = new CMgrModalStack(KitModalWindowSystem());
    return instance;
}

void CMgrModalStack::AddWindow(HWND hwnd)
{
    // A window already present is not added twice, so RemoveWindow has at most one entry to erase.
    if (IsWindowRegistered(hwnd))
        return;
    m_windows.push_back(hwnd);
    if (!m_dialogs.empty())
        m_system->EnableWindow(hwnd, false);
}

void CMgrModalStack::RemoveWindow(HWND hwnd)
{
    auto it = std::find(m_windows.rbegin(), m_windows.rend(), hwnd);
    if (it == m_windows.rend())
        return;
    m_system->EnableWindow(hwnd, true);
    // next(it).base() turns the reverse iterator into the forward iterator for the same element.
    m_windows.erase(std::next(it).base());
}

bool CMgrModalStack::IsWindowRegistered(HWND hwnd) const
{
    return std::find(m_windows.begin(), m_windows.end(), hwnd) != m_windows.end();
}

int CMgrModalStack::PushDialog(IDlgRecall* dlg)
{
    if (dlg != nullptr)
        m_dialogs.push_back(dlg);
    if (!m_dialogs.empty())
        EnableWindows(false);
    return kStackChanged;
}

int CMgrModalStack::RemoveDialog(IDlgRecall* dlg)
{
    auto it = std::find(m_dialogs.begin(), m_dialogs.end(), dlg);
    if (dlg == nullptr || it == m_dialogs.end())
        return kStackDone;
    // Copied before erasing: with dialogs A, B, C, removing B in mode 0 erases B and C, then
    // closes C.
    const std::vector<IDlgRecall*> later(std::next(it), m_dialogs.end());
    if (m_mode == MODE_CLOSE_LATER) {
        m_dialogs.erase(it, m_dialogs.end());
        // Each ends through its own EndDialog, whose removal finds nothing left.
        for (auto later_it = later.rbegin(); later_it != later.rend(); ++later_it)
            if (m_system->IsWindow((*later_it)->GetHwnd()))
                (*later_it)->CloseDlg();
    } else if (m_mode == MODE_REMOVE_ONLY) {
        m_dialogs.erase(it);
    }
    if (m_dialogs.empty())
        EnableWindows(true);
    return kStackDone;
}

int CMgrModalStack::RemoveDialogEx(IDlgRecall* dlg, int mode)
{
    const int previous = std::exchange(m_mode, mode);
    const int result = RemoveDialog(dlg);
    m_mode = previous;
    return result;
}

int CMgrModalStack::CloseAll()
{
    if (m_dialogs.empty())
        return kStackDone;
    const std::vector<IDlgRecall*> dialogs = m_dialogs;
    // Iterates a copy, so m_dialogs may change while each dialog closes.
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it)
        (*it)->CloseDlg();
    return kStackChanged;
}

bool CMgrModalStack::IsShown(HWND hwnd) const { return m_system->IsWindowVisible(hwnd) && !m_system->IsIconic(hwnd); }

HWND CMgrModalStack::GetTopWindow() const
{
    // Dialogs outrank windows; in each list the newest shown entry wins.
    for (auto it = m_dialogs.rbegin(); it != m_dialogs.rend(); ++it)
        if (HWND hwnd = (*it)->GetHwnd(); IsShown(hwnd))
            return hwnd;
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
        if (IsShown(*it))
            return *it;
    return m_system->GetDesktopWindow();
}

void CMgrModalStack::EnableWindows(bool enable)
{
    for (HWND hwnd : m_windows)
        m_system->EnableWindow(hwnd, enable);
}
