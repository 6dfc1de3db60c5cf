#pragma once
// The code behind one page of the main window: what the controller drives
// (IImgPart) on top of the part handler of the page's part window. Pages
// run on the UI thread only.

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
    SOUI::SDlgBaseWnd* m_main;
    SOUI::SCtrlPart* m_partWnd;
    HWND m_hWnd;
    CImgParam* m_param = nullptr;
};
