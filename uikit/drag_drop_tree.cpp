/*
 * Forwards subtree registration to the shared window-tree helper.
 */
#include "uikit/drag_drop_tree.h"

#include "uikit/window_tree_helpers.h"

namespace SOUI {

void RegisterDragDropTree(SWindow* wnd, IDropTarget* target) { RegisterDropTargetTree(wnd, target); }

} // namespace SOUI
