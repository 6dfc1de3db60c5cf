#pragma once
// SUiMain: the main window's view: its title bar and bottom bar parts with
// their handlers, the page tab and the "please wait" overlay.

#include "uikit/dlg_base_wnd.h"

class SDlgMoDal;
class SPartBottomOvs;
class SPartCaptionOvs;

namespace SOUI {
class SCtrlPart;
class STabCtrl;
} // namespace SOUI

class SUiMain : public SOUI::SDlgBaseWnd {
public:
    SUiMain();
    ~SUiMain() override;

    // Builds the parts and the overlay; run once, on WM_INITDIALOG.
    void InitParts();

    SPartCaptionOvs* GetCaption() const { return m_caption; }
    SPartBottomOvs* GetBottom() const { return m_bottom; }
    SOUI::STabCtrl* GetTab() const { return m_tab; }
    SDlgMoDal* GetOverlay() const { return m_overlay; }

    // Creates the window without a parent, initialises, centres and shows it.
    HWND CreateAndShow();

protected:
    SPartCaptionOvs* m_caption = nullptr;
    SPartBottomOvs* m_bottom = nullptr;
    SOUI::SCtrlPart* m_captionPart = nullptr;
    SOUI::SCtrlPart* m_bottomPart = nullptr;
    SOUI::STabCtrl* m_tab = nullptr;
    SDlgMoDal* m_overlay = nullptr;
};
