#include "pages/img_convert_msg.h"

CImgConvertMsg::CImgConvertMsg(SOUI::SDlgBaseWnd* main, SOUI::SCtrlPart* part) : CImgPart(main, part) {}
