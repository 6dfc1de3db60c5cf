#pragma once
// SPartBottomOvs: the code behind the main window's bottom bar. For now it
// shows the version; the help and contact links and the account area come
// with the rest of the bottom bar.

#include "uikit/ctrl_part.h"

class SPartBottomOvs : public SOUI::ISCtrlPartHandler {
public:
    SPartBottomOvs(SOUI::SHostWnd* host, SOUI::SCtrlPart* part);
    ~SPartBottomOvs() override = default;

    void OnPartInit() override;
    void OnPartCommand(UINT, UINT, HWND) override {}
    LRESULT OnPartMessage(UINT, WPARAM, LPARAM) override { return 0; }
    void OnPartCopyData(HWND, COPYDATASTRUCT*) override {}
};
