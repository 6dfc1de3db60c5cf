#pragma once
// Edits of the program's windows show no context menu.

namespace SOUI {
class SWindow;
}

// Cancels the context menu of every "edit" control in `root`'s subtree.
void DisableEditContextMenu(SOUI::SWindow* root);
