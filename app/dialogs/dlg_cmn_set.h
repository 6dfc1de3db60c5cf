#pragma once
// SDlgCmnSet: the preferences. How many files convert at once (1 up to half
// the hardware threads) and whether results go into the product's subfolder
// of the output folder. The parameters change only when the user confirms
// with OK (end code 1); Cancel ends with 2, the close button and Esc with 8.

#include "uikit/dlg_base.h"

class CImgParam;

namespace SOUI {
class SCheckBox;
class SComboBoxEx;
} // namespace SOUI

class SDlgCmnSet : public SOUI::SDlgBase {
public:
    // `hardwareThreads` sizes the choice of worker counts.
    explicit SDlgCmnSet(CImgParam& param, int hardwareThreads);

    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

protected:
    bool OnEvent(SOUI::EventArgs& evt) override;

private:
    void OnInitDialog();
    // Copies the controls into the parameters.
    void Apply();

    CImgParam& m_param;
    int m_hardwareThreads;
    SOUI::SComboBoxEx* m_threads = nullptr;
    SOUI::SCheckBox* m_subfolder = nullptr;
};
