#include "caption/part_caption_ovs.h"

#include "soui/events.h"
#include "soui/host_wnd.h"
#include "soui/menu_ex.h"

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
    if (SOUI::SWindow* menu = FindChildByName(L"btn_menu"))
        menu->SubscribeEvent(SOUI::EventCmd::EventID, [this](SOUI::EventArgs*) {
            OnMenuButton();
            return true;
        });
}

void SPartCaptionOvs::OnMenuButton()
{
    SOUI::SHostWnd* host = GetHost();
    SOUI::SWindow* button = FindChildByName(L"btn_menu");
    if (host == nullptr || button == nullptr)
        return;
    // Below the button's left edge, 10 logical pixels lower.
    const SOUI::CRect rc = button->GetWindowRect();
    const int scale = button->GetScale();
    const SOUI::CPoint at = host->ClientToScreen(SOUI::CPoint(rc.left, rc.bottom + (scale * 10 + 50) / 100));
    SOUI::SMenuEx menu;
    if (menu.LoadMenu(m_menuResName))
        menu.TrackPopupMenu(0, at.x, at.y, host->m_hWnd, scale);
}
