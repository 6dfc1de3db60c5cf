#include "pages/img_part.h"

#include "controller/bll_main.h"

CImgPart::CImgPart(SOUI::SDlgBaseWnd* main, SOUI::SCtrlPart* part)
    : SOUI::ISCtrlPartHandler(main, part), m_main(main), m_partWnd(part), m_hWnd(main ? main->m_hWnd : nullptr)
{
}

void CImgPart::ImportFiles()
{
    CBLLMain& ctrl = *CBLLMain::GetInstance();
    ctrl.ImgModule().ImportPending();
    ctrl.SwitchPage();
    ctrl.NotifyListChanged();
}

int CImgPart::DropFiles(const std::vector<std::wstring>& paths)
{
    CBLLMain& ctrl = *CBLLMain::GetInstance();
    if (ctrl.CheckBusy())
        return 1;
    return ctrl.ImgModule().AddDropFiles(paths) ? 1 : 0;
}
