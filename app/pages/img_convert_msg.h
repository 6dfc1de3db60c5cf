#pragma once
// The conversion page (page 1 of the main window).

#include <memory>

#include "pages/img_part.h"

class CImgConvertMsg : public CImgPart {
public:
    CImgConvertMsg(SOUI::SDlgBaseWnd* main, SOUI::SCtrlPart* part);

    void OnPartInit() override {}
    void OnPartCommand(UINT, UINT, HWND) override {}
    LRESULT OnPartMessage(UINT, WPARAM, LPARAM) override { return 0; }
    void OnPartCopyData(HWND, COPYDATASTRUCT*) override {}

    void UpdateUI() override {}
    void SetAdapter(std::shared_ptr<CIAdapterData>) override {}
};
