#pragma once
// CImgHomeMsg: the start page's events: its buttons open the file and folder
// choosers, files dropped on the drop area are added, and the import that
// follows any of them runs when its message arrives.

#include "pages/file_drop_handler.h"
#include "pages/img_home_ui.h"

class CImgHomeMsg : public CImgHomeUI, public IFileDropHandler {
public:
    CImgHomeMsg(SOUI::SDlgBaseWnd* main, SOUI::SCtrlPart* part) : CImgHomeUI(main, part) {}

    // One-time set-up on the first activation; later calls do nothing.
    void OnPartInit() override;
    void OnPartCommand(UINT, UINT, HWND) override {}
    LRESULT OnPartMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPartCopyData(HWND, COPYDATASTRUCT*) override {}

    // Refused (1) while a conversion runs; otherwise the files are queued.
    int OnDropFiles(const std::vector<std::wstring>& paths) override;

    bool IsInitialised() const { return m_initialised; }

private:
    bool m_initialised = false;
};
