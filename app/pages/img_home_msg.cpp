/*
 * Connects the start page's three buttons to the controller singleton. It answers the import
 * message and file drops through CImgPart's shared helpers. OnPartInit does its wiring once per
 * object, guarded by m_initialised.
 */
#include "pages/img_home_msg.h"

#include "controller/bll_main.h"
#include "pages/drop_target.h"
#include "shell/shell_messages.h"
#include "soui/events.h"

namespace {

// A click on `button` runs `action` on the controller.
void OnClick(SOUI::SWindow* button, std::int32_t (CBLLMain::*action)())
{
    if (button == nullptr)
        return;
    // Only the member pointer is captured, so the controller is fetched again at each click.
    button->SubscribeEvent(SOUI::EventCmd::EventID, [action](SOUI::EventArgs*) {
        (CBLLMain::GetInstance()->*action)();
        return true;
    });
}

} // namespace

void CImgHomeMsg::OnPartInit()
{
    // SwitchPart binds the page each time it becomes current; without this guard each button would
    // be subscribed again and run its action twice.
    if (m_initialised)
        return;
    m_hWnd = m_main != nullptr ? m_main->m_hWnd : nullptr;
    FindControls();
    if (m_btnDropAddFile != nullptr)
        CDropTarget::Register(m_btnDropAddFile->GetContainer(), m_btnDropAddFile->GetSwnd(), this);
    OnClick(m_btnAddFile, &CBLLMain::AddFiles);
    OnClick(m_btnAddDir, &CBLLMain::AddFolder);
    // The drop area opens the same file chooser when clicked.
    OnClick(m_btnDropAddFile, &CBLLMain::AddFiles);
    m_initialised = true;
}

LRESULT CImgHomeMsg::OnPartMessage(UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_IMG_IMPORT_FILES)
        ImportFiles();
    return 0;
}

int CImgHomeMsg::OnDropFiles(const std::vector<std::wstring>& paths) { return DropFiles(paths); }
