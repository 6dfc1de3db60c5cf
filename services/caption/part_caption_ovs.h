#pragma once
// SPartCaptionOvs: the title bar the main window builds. It opens the login
// and user-centre pages of its own kinds; the main window sets its menu.

#include "caption/part_caption.h"

class SPartCaptionOvs : public SPartCaption {
public:
    SPartCaptionOvs(SOUI::SHostWnd* host, SOUI::SCtrlPart* part);
    ~SPartCaptionOvs() override;

    void OnPartInit() override;
    void OnPartCommand(UINT notifyCode, UINT id, HWND control) override;
    INT_PTR ShowLoginDialog() override;
    void ShowUserCenter() override;
};
