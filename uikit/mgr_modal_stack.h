#pragma once
// The process-wide registry of running modal dialogs and of the application
// windows that are disabled while any of them runs. A dialog is pushed when
// its modal loop starts and removed when it ends; removing it also closes the
// dialogs opened after it (mode 0). Everything that shows a dialog or a menu
// asks GetTopWindow for its owner. UI thread only.

#include <vector>

#include "uikit/dlg_recall.h"
#include "uikit/modal_window_system.h"

class CMgrModalStack {
public:
    // Removing a dialog closes and removes those pushed after it too.
    static constexpr int MODE_CLOSE_LATER = 0;
    // Removing a dialog removes only its own entry.
    static constexpr int MODE_REMOVE_ONLY = 1;

    // The stack on the toolkit's windows, created on first use, never destroyed.
    static CMgrModalStack* GetInstance();
    explicit CMgrModalStack(IModalWindowSystem& windows) : m_system(&windows) {}

    // Registers an application window; disabled at once while a dialog runs.
    void AddWindow(HWND hwnd);
    // Enables the window and forgets it.
    void RemoveWindow(HWND hwnd);
    bool IsWindowRegistered(HWND hwnd) const;
    const std::vector<HWND>& GetWindows() const { return m_windows; }

    // Appends the dialog and disables the registered windows. Returns 101.
    int PushDialog(IDlgRecall* dlg);
    // Removes the dialog as the mode says; the removal that empties the list
    // enables the registered windows. Unknown or null dialogs change nothing.
    // Returns 100.
    int RemoveDialog(IDlgRecall* dlg);
    int RemoveDialogEx(IDlgRecall* dlg, int mode);
    // Closes every dialog, newest first. 100 when there was none, else 101.
    int CloseAll();

    // The owner for a new dialog or menu: the newest visible, not minimised
    // dialog, else such a registered window (the last first), else the desktop.
    HWND GetTopWindow() const;
    int GetDialogCount() const { return static_cast<int>(m_dialogs.size()); }
    bool IsEmpty() const { return m_dialogs.empty(); }
    void EnableWindows(bool enable);

private:
    bool IsShown(HWND hwnd) const;

    IModalWindowSystem* m_system;
    int m_mode = MODE_CLOSE_LATER;
    // Oldest first; not owned.
    std::vector<IDlgRecall*> m_dialogs;
    std::vector<HWND> m_windows;
};
