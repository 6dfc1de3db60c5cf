#include "caption/part_caption_ovs.h"

#include "soui/host_wnd.h"

namespace {

// The product's display name: the title bar's text and the window's title,
// which a second start of the program looks for.
constexpr const wchar_t* kDisplayName = L"Brivano HEIC to JPG Converter";

} // namespace

SPartCaptionOvs::SPartCaptionOvs(SOUI::SHostWnd* host, SOUI::SCtrlPart* part)
    : SOUI::ISCtrlPartHandler(host, part), m_menuResName(L"LAYOUTGLOBAL:menu_caption_ovs")
{
}

void SPartCaptionOvs::OnPartInit()
{
    if (SOUI::SWindow* title = FindChildByName(L"text_title"))
        title->SetWindowText(kDisplayName);
    if (SOUI::SHostWnd* host = GetHost())
        host->SetWindowText(kDisplayName);
}
