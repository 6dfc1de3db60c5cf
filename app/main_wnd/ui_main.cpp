#include "main_wnd/ui_main.h"

#include "bottom/part_bottom_ovs.h"
#include "caption/part_caption_ovs.h"
#include "main_wnd/dlg_modal.h"
#include "res/names.h"
#include "res/resource_names.h"
#include "soui/backend.h"
#include "soui/controls/tabctrl.h"
#include "uikit/ctrl_part.h"
#include "uikit/window_tree_helpers.h"
#include "win/winapi.h"

SUiMain::SUiMain() : SOUI::SDlgBaseWnd(R::layout::XML_MAINWND) {}

SUiMain::~SUiMain()
{
    // The handlers unbind from their parts; the window goes with the base.
    delete m_caption;
    delete m_bottom;
    delete m_overlay;
}

void SUiMain::InitParts()
{
    m_captionPart = FindChildByName2<SOUI::SCtrlPart>(R::name::part_caption);
    m_bottomPart = FindChildByName2<SOUI::SCtrlPart>(R::name::part_bottom);
    AddPart(m_captionPart);
    AddPart(m_bottomPart);

    m_caption = new SPartCaptionOvs(this, m_captionPart);
    m_bottom = new SPartBottomOvs(this, m_bottomPart);
    if (m_captionPart != nullptr)
        m_captionPart->SetAttribute(L"src", R::layoutglobal::part_main_caption_ovs, false);
    if (m_bottomPart != nullptr)
        m_bottomPart->SetAttribute(L"src", R::layoutglobal::part_main_bottom_ovs, false);
    m_caption->SetMenuResName(R::smenuex::menu_caption_ovs);
    // SetHandler runs the handler's OnPartInit before it returns.
    if (m_captionPart != nullptr)
        m_captionPart->SetHandler(m_caption);
    if (m_bottomPart != nullptr)
        m_bottomPart->SetHandler(m_bottom);

    m_tab = FindChildByName2<SOUI::STabCtrl>(R::name::tab_home);

    m_overlay = new SDlgMoDal();
    m_overlay->CreateEx(m_hWnd, SOUI::NWF_POPUP, 0, 0, 0, 0);
    // Initialised as a dialog is, so that it takes the monitor's scale: the
    // layer's spinner and text are drawn at the window's scale.
    SendMessageW(m_overlay->m_hWnd, WM_INITDIALOG, 0, 0);

    DisableEditContextMenu(GetRoot());
}

HWND SUiMain::CreateAndShow()
{
    if (Create(nullptr) == nullptr)
        return nullptr;
    SendMessageW(m_hWnd, WM_INITDIALOG, 0, 0);
    CenterWindow(nullptr);
    ShowWindow(SW_SHOWNORMAL);
    return m_hWnd;
}
