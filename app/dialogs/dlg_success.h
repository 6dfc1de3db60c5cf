#pragma once
// SDlgSuccess: the batch converted every file. Its one button offers the
// output folder (end code 1); the close button and Esc end it with 8.

#include "uikit/dlg_base.h"

class SDlgSuccess : public SOUI::SDlgBase {
public:
    SDlgSuccess();

    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

protected:
    bool OnEvent(SOUI::EventArgs& evt) override;
};
