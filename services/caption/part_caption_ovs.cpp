/*
 * A title bar variant that keeps the base's init and command handling and differs only in its menu
 * resource and the page kinds its login (7) and user-centre (9) dialogs open.
 */
#include "caption/part_caption_ovs.h"

namespace {

constexpr int kLoginPage = 7;
constexpr int kUserCenterPage = 9;

} // namespace

SPartCaptionOvs::SPartCaptionOvs(SOUI::SHostWnd* host, SOUI::SCtrlPart* part) : SPartCaption(host, part)
{
    // Replaces the base's default menu name before any click can open the menu.
    SetMenuResName(L"LAYOUTGLOBAL:menu_caption_ovs");
}

SPartCaptionOvs::~SPartCaptionOvs() = default;

void SPartCaptionOvs::OnPartInit() { SPartCaption::OnPartInit(); }

void SPartCaptionOvs::OnPartCommand(UINT notifyCode, UINT id, HWND control)
{
    SPartCaption::OnPartCommand(notifyCode, id, control);
}

INT_PTR SPartCaptionOvs::ShowLoginDialog() { return RunLoginDialog(kLoginPage); }

void SPartCaptionOvs::ShowUserCenter() { RunUserCenter(kUserCenterPage); }
