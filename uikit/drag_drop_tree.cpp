#include "uikit/drag_drop_tree.h"

namespace SOUI {

void RegisterDragDropTree(SWindow* wnd, IDropTarget* target)
{
    if (wnd == nullptr || wnd->GetContainer() == nullptr)
        return;
    for (SWindow* child : wnd->GetChildren())
        RegisterDragDropTree(child, target);
    wnd->GetContainer()->RegisterDragDrop(wnd->GetSwnd(), target);
}

} // namespace SOUI
