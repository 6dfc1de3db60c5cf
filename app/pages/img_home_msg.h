#pragma once
// CImgHomeMsg: the start page's events: its buttons open the file and folder
// choosers and files dropped on the drop area are added; the controller runs
// the import that follows.

#include "pages/file_drop_handler.h"
#include "pages/img_home_ui.h"

class CImgHomeMsg : public CImgHomeUI, public IFileDropHandler {
public:
    CImgHomeMsg(SOUI::SDlgBaseWnd* main, SOUI::SCtrlPart* part) : CImgHomeUI(main, part) {}

    // One-time set-up on the first activation; later calls do nothing.
    void OnPartInit() override;
    void OnPartCommand(UINT, UINT, HWND) override {}
    // WM_IMG_IMPORT_FILES: the import; every message is left unhandled (0).
    LRESULT OnPartMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPartCopyData(HWND, COPYDATASTRUCT*) override {}

    // 1 when every dropped file was taken, and 1 after the busy tip while a
    // conversion runs (nothing is taken then).
    int OnDropFiles(const std::vector<std::wstring>& paths) override;

    bool IsInitialised() const { return m_initialised; }

private:
    bool m_initialised = false;
};
