#include "pages/img_part.h"

#include "controller/bll_main.h"

CImgPart::CImgPart(SOUI::SDlgBaseWnd* main, SOUI::SCtrlPart* part)
    : SOUI::ISCtrlPartHandler(main, part), m_main(main), m_partWnd(part), m_hWnd(main ? main->m_hWnd : nullptr)
{
}

void CImgPart::ImportFiles() { CBLLMain::GetInstance()->ImportFiles(); }

int CImgPart::DropFiles(const std::vector<std::wstring>& paths)
{
    CBLLMain& ctrl = *CBLLMain::GetInstance();
    // The controller refuses a drop while converting, with the busy tip;
    // the page answers that refusal with 1, as it answers a drop taken.
    const bool converting = ctrl.IsConverting();
    return ctrl.AddDropFiles(paths) || converting ? 1 : 0;
}
