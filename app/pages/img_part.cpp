#include "pages/img_part.h"

CImgPart::CImgPart(SOUI::SDlgBaseWnd* main, SOUI::SCtrlPart* part)
    : SOUI::ISCtrlPartHandler(main, part), m_main(main), m_partWnd(part), m_hWnd(main ? main->m_hWnd : nullptr)
{
}
