#pragma once
// One drop target for a control and every control below it.

#include "soui/drop_target.h"
#include "soui/swnd.h"

namespace SOUI {

// Registers `target` with the control's container for each control of the
// subtree, children before their parent and the control itself last. The
// container takes a reference per registration and refuses a control that
// has a target already, which keeps the one it has.
void RegisterDragDropTree(SWindow* wnd, IDropTarget* target);

} // namespace SOUI
