#pragma once
// CImgPartMgr: the main window's two pages (0 the start page, 1 the
// conversion page) and which one is current. The current page's part is the
// last of the window's parts, so the messages no other part takes reach it.

#include <map>
#include <memory>

#include "shell/img_part.h"

class CImgParam;
class CImgPart;
class SUiMain;

namespace SOUI {
class STabCtrl;
}

class CImgPartMgr : public IImgPartMgr {
public:
    CImgPartMgr(SUiMain* main, CImgParam* param);
    ~CImgPartMgr() override;
    CImgPartMgr(const CImgPartMgr&) = delete;
    CImgPartMgr& operator=(const CImgPartMgr&) = delete;

    // Nothing changes for an index without a page.
    void SwitchPart(unsigned index) override;
    unsigned GetCurrentIndex() override { return static_cast<unsigned>(m_current); }
    int GetCurIndex() const { return m_current; }
    IImgPart* GetCurrentPart() override;
    // The page under `index`, null for none.
    CImgPart* GetPage(int index) const;

private:
    SOUI::STabCtrl* m_tab = nullptr;
    SUiMain* m_main;
    int m_current = 0;
    std::map<int, std::unique_ptr<CImgPart>> m_pages;
    CImgParam* m_param;
};
