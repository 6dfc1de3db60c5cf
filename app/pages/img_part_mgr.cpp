/*
 * Owns the main window's two pages, keyed 0 and 1 in a map, and moves which page's part is
 * attached to the main window. SwitchPart first detaches the current page's part, then attaches
 * the next page's part and binds the page as its handler, and last moves the tab selection to
 * match.
 */
#include "pages/img_part_mgr.h"

#include <cassert>
#include <climits>
#include <string>

#include "main_wnd/ui_main.h"
#include "pages/img_convert_msg.h"
#include "pages/img_home_msg.h"
#include "res/names.h"
#include "soui/controls/tabctrl.h"
#include "uikit/ctrl_part.h"
#include "win/debug_output.h"

namespace {

// A page without its part would never see a message: no import, no batch end.
SOUI::SCtrlPart* FindPagePart(SUiMain* main, const wchar_t* name)
{
    SOUI::SCtrlPart* part = main->FindChildByName2<SOUI::SCtrlPart>(name);
    // Without asserts, null is returned and the page is still built; SwitchPart then never
    // attaches it.
    if (part == nullptr) {
        OutputDebugStringW((std::wstring(L"page host: the main window has no page part ") + name + L"\n").c_str());
        assert(part != nullptr && "the main window's layout lacks a page part");
    }
    return part;
}

bool IsPartWindow(SOUI::SWindow* wnd) { return wnd != nullptr && wnd->IsClass(SOUI::SCtrlPart::GetClassName()); }

} // namespace

CImgPartMgr::CImgPartMgr(SUiMain* main, CImgParam* param) : m_main(main), m_param(param)
{
    m_tab = main->FindChildByName2<SOUI::STabCtrl>(R::name::tab_home);
    m_pages[0] = std::make_unique<CImgHomeMsg>(main, FindPagePart(main, R::name::part_home));
    m_pages[1] = std::make_unique<CImgConvertMsg>(main, FindPagePart(main, R::name::part_image_convert));
}

CImgPartMgr::~CImgPartMgr()
{
    // The start page first, then the conversion page.
    for (auto& [index, page] : m_pages)
        page.reset();
    m_pages.clear();
}

CImgPart* CImgPartMgr::GetPage(int index) const
{
    auto it = m_pages.find(index);
    return it == m_pages.end() ? nullptr : it->second.get();
}

IImgPart* CImgPartMgr::GetCurrentPart() { return GetPage(m_current); }

void CImgPartMgr::SwitchPart(unsigned index)
{
    // An index above INT_MAX would turn negative in the cast, so it is refused here; 2, say, finds
    // no page.
    CImgPart* next = index <= static_cast<unsigned>(INT_MAX) ? GetPage(static_cast<int>(index)) : nullptr;
    if (next == nullptr)
        return;
    // Switching to the current index removes and re-adds the same part, and the second OnPartInit
    // returns at once.
    if (CImgPart* current = GetPage(m_current); current != nullptr && IsPartWindow(current->GetPart()))
        m_main->RemovePart(current->GetPart());
    m_current = static_cast<int>(index);
    next->SetParam(m_param);
    if (SOUI::SCtrlPart* part = next->GetPart(); IsPartWindow(part)) {
        m_main->AddPart(part);
        // Binding runs the page's OnPartInit (one-time set-up on the first call).
        part->SetHandler(next);
    }
    if (m_tab != nullptr)
        m_tab->SetCurSel(m_current);
}
