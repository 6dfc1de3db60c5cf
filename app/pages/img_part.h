#pragma once
// The code behind one page of the main window: what the controller drives
// (IImgPart) on top of the part handler of the page's part window. Pages
// run on the UI thread only.

#include <string>
#include <vector>

#include "shell/img_part.h"
#include "uikit/ctrl_part.h"
#include "uikit/dlg_base_wnd.h"

class CImgParam;

class CImgPart : public IImgPart, public SOUI::ISCtrlPartHandler {
public:
    // `main` is the main window, whose handle the page posts and sends to;
    // `part` the page's part window in its layout.
    CImgPart(SOUI::SDlgBaseWnd* main, SOUI::SCtrlPart* part);

    void SetParam(CImgParam*) override {}
    void UpdateStartButton(bool) override {}
    void UpdateProgress() override {}
    HWND GetHostWnd() override { return m_hWnd; }

    SOUI::SDlgBaseWnd* GetMainWnd() const { return m_main; }

protected:
    // Both pages answer WM_IMG_IMPORT_FILES alike, with the controller's
    // import: the pending paths are imported, the page that suits the list
    // is shown and the list redrawn.
    static void ImportFiles();
    // Both pages take drops alike, through the controller: refused with the
    // busy tip while a conversion runs (1), else the image module's answer.
    static int DropFiles(const std::vector<std::wstring>& paths);

    SOUI::SDlgBaseWnd* m_main;
    SOUI::SCtrlPart* m_partWnd;
    HWND m_hWnd;
    CImgParam* m_param = nullptr;
};
