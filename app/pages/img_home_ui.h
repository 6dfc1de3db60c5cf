#pragma once
// CImgHomeUI: the start page's controls: the add-files and add-folder buttons
// and the large drop area. The page has nothing to refresh.

#include "pages/img_part.h"

class CImgHomeUI : public CImgPart {
public:
    CImgHomeUI(SOUI::SDlgBaseWnd* main, SOUI::SCtrlPart* part) : CImgPart(main, part) {}

    void UpdateUI() override {}
    void SetAdapter(std::shared_ptr<CIAdapterData>) override {}

protected:
    // Looks the buttons up in the page's part.
    void FindControls();

    SOUI::SWindow* m_btnAddFile = nullptr;
    SOUI::SWindow* m_btnAddDir = nullptr;
    SOUI::SWindow* m_btnDropAddFile = nullptr;
};
