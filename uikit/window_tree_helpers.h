#pragma once
// Helpers of the application layer on the toolkit's window tree: edits
// without a context menu, one drop target for a whole tree, and a combo box
// that never stays without a valid selection.

namespace SOUI {
class SWindow;
class IDropTarget;
struct EventArgs;
} // namespace SOUI

// Cancels the context menu of every "edit" control in `root`'s subtree.
void DisableEditContextMenu(SOUI::SWindow* root);
// The handler it subscribes: marks the context-menu event cancelled and
// handled, so the control shows no menu.
bool CancelContextMenu(SOUI::EventArgs* evt);

// Registers `target` with the host container for every window of the tree,
// children before their parent and `root` last. The container takes a
// reference per registration and refuses a window that has a target
// already, which keeps the one it has.
void RegisterDropTargetTree(SOUI::SWindow* root, SOUI::IDropTarget* target);

// For a combo box's selection change: true when the new selection is one of
// its items; otherwise selects the first item and returns false. Any other
// event, or a sender that is no combo box, changes nothing (false).
bool KeepComboSelectionValid(SOUI::EventArgs* evt);
