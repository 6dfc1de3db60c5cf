#include "web/dlg_wke.h"

SDlgWke::SDlgWke() : SOUI::SDlgBase(L"LAYOUTGLOBAL:XML_WKEDLG") {}

SDlgWke::~SDlgWke() = default;

wkeWebView SDlgWke::GetWebView() const { return nullptr; }

void SDlgWke::BindPage(int kind) { m_pageKind = kind; }
