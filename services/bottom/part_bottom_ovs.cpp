#include "bottom/part_bottom_ovs.h"

#include "ui/engine_ui.h"

namespace {

constexpr const wchar_t* kVersion = L"3.6.5";

} // namespace

SPartBottomOvs::SPartBottomOvs(SOUI::SHostWnd* host, SOUI::SCtrlPart* part) : SOUI::ISCtrlPartHandler(host, part) {}

void SPartBottomOvs::OnPartInit()
{
    if (SOUI::SWindow* version = FindChildByName(L"version"))
        version->SetWindowText(TrText(L"版本号：v") + kVersion);
}
