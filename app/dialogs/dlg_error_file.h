#pragma once
// SDlgErrorFile: the files an import rejected or a batch failed to convert,
// grouped by reason, above a line that says what happened. Closing it (OK
// or Return, the close button or Esc) empties the error list; its support button opens
// the contact page of the main window's bottom bar and leaves it open.

#include <string>

#include "adapters/error_list_adapter.h"
#include "uikit/dlg_base.h"

class SDlgErrorFile : public SOUI::SDlgBase {
public:
    // `mainWnd` is the window whose bottom bar offers the contact page.
    SDlgErrorFile(CAdtrError& errors, HWND mainWnd);
    ~SDlgErrorFile() override;

    // The line above the list: it follows the list's mode, not its codes.
    static std::wstring HeaderText(const CAdtrError& errors);
    // The adapter the list view shows.
    CAdtrErrorAdapter& GetAdapter() { return *m_adapter; }

    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

protected:
    bool OnEvent(SOUI::EventArgs& evt) override;
    bool OnKeyUnhandled(UINT vk) override;

private:
    void OnInitDialog();
    // The window grows 32 px wider (kept centred), the support button to 144.
    void Widen();
    void EndAndClear(INT_PTR code);
    void OpenContactPage();

    CAdtrError& m_errors;
    // The list itself when it is an adapter, else a copy of its rows.
    SOUI::SAutoRefPtr<CAdtrErrorAdapter> m_adapter;
    HWND m_mainWnd;
};
