/*
 * Free helpers on the window tree: one subscribes CancelContextMenu to each edit, one registers a
 * drop target across a subtree, and one checks combo selection-change events.
 */
#include "uikit/window_tree_helpers.h"

#include "soui/controls/combobox.h"
#include "soui/drop_target.h"
#include "soui/events.h"
#include "soui/swnd.h"

void DisableEditContextMenu(SOUI::SWindow* root)
{
    if (root == nullptr)
        return;
    root->WalkTree([](SOUI::SWindow* wnd) {
        if (wnd->IsClass(L"edit"))
            wnd->SubscribeEvent(SOUI::EventCtxMenu::EventID, &CancelContextMenu);
        return true;
    });
}

bool CancelContextMenu(SOUI::EventArgs* evt)
{
    auto* menu = dynamic_cast<SOUI::EventCtxMenu*>(evt);
    if (menu != nullptr)
        menu->bCancel = true;
    return true;
}

void RegisterDropTargetTree(SOUI::SWindow* root, SOUI::IDropTarget* target)
{
    // A root without a container stops the walk there, so none of its children are registered
    // either.
    if (root == nullptr || root->GetContainer() == nullptr)
        return;
    for (SOUI::SWindow* child : root->GetChildren())
        RegisterDropTargetTree(child, target);
    root->GetContainer()->RegisterDragDrop(root->GetSwnd(), target);
}

bool KeepComboSelectionValid(SOUI::EventArgs* evt)
{
    if (evt == nullptr || evt->GetID() != SOUI::EventCBSelChange::EventID)
        return false;
    auto* combo = dynamic_cast<SOUI::SComboBase*>(evt->sender);
    if (combo == nullptr)
        return false;
    // The static cast relies on the event ID checked above. An index of -1 or one past the end
    // falls through to selecting item 0.
    const int index = static_cast<SOUI::EventCBSelChange*>(evt)->nCurSel;
    if (index >= 0 && index < combo->GetCount())
        return true;
    combo->SetCurSel(0);
    return false;
}
