#pragma once
// SDropTargetDispatcher: the drop targets of a host window's controls, one
// per control. A registration takes a reference on the target and gives it
// back when the control is unregistered or the dispatcher goes.

#include <map>

#include "soui/drop_target.h"

namespace SOUI {

class SDropTargetDispatcher {
public:
    SDropTargetDispatcher() = default;
    SDropTargetDispatcher(const SDropTargetDispatcher&) = delete;
    SDropTargetDispatcher& operator=(const SDropTargetDispatcher&) = delete;

    // False for no control or no target, and for a control that has a
    // target already (that one stays).
    bool RegisterDragDrop(SWND swnd, IDropTarget* target);
    // False when the control had no target.
    bool UnregisterDragDrop(SWND swnd);
    // Gives every target back (the window is going).
    void UnregisterAll() { m_targets.clear(); }
    // The control's target, null for none.
    IDropTarget* GetDropTarget(SWND swnd) const;

private:
    std::map<SWND, SAutoRefPtr<IDropTarget>> m_targets;
};

} // namespace SOUI
