/*
 * Walks the subtree and gives each edit control a context-menu handler that cancels the menu
 * before it opens.
 */
#include "main_wnd/edit_context_menu.h"

#include "soui/events.h"
#include "soui/swnd.h"

void DisableEditContextMenu(SOUI::SWindow* root)
{
    if (root == nullptr)
        return;
    root->WalkTree([](SOUI::SWindow* wnd) {
        if (wnd->IsClass(L"edit"))
            wnd->SubscribeEvent(SOUI::EventCtxMenu::EventID, [](SOUI::EventArgs* evt) {
                static_cast<SOUI::EventCtxMenu*>(evt)->bCancel = true;
                return true;
            });
        return true;
    });
}
