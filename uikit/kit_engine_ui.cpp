/*
 * Implements the engine's UI interface with the kit. ShowTip builds a tip dialog from the
 * request's title, button texts and lines and returns the dialog's modal result. GetTopWindow
 * turns the modal stack's desktop sentinel into null, and Translate looks texts up in the "text"
 * context.
 */
#include "uikit/kit_engine_ui.h"

#include "soui/app.h"
#include "soui/desktop_services.h"
#include "uikit/dlg_tip.h"
#include "uikit/mgr_modal_stack.h"

namespace SOUI {

int CKitEngineUi::ShowTip(const TipRequest& tip)
{
    SDlgTipChina dlg(tip.title, tip.ok, tip.cancel);
    for (const std::wstring& line : tip.lines)
        dlg.AddText(line);
    return static_cast<int>(dlg.DoModal(tip.owner));
}

HWND CKitEngineUi::GetTopWindow()
{
    HWND top = CMgrModalStack::GetInstance()->GetTopWindow();
    return top == HWND_DESKTOP_SENTINEL ? nullptr : top;
}

std::wstring CKitEngineUi::Translate(const std::wstring& source)
{
    return SApplication::getSingleton().Translate(source, L"text");
}

bool CKitEngineUi::OpenFolder(HWND, const std::wstring& folder) { return DesktopServices().OpenInDesktop(folder); }

} // namespace SOUI
