#include "soui/drop_target_dispatcher.h"

namespace SOUI {

bool SDropTargetDispatcher::RegisterDragDrop(SWND swnd, IDropTarget* target)
{
    if (swnd == 0 || target == nullptr)
        return false;
    return m_targets.try_emplace(swnd, target).second;
}

bool SDropTargetDispatcher::UnregisterDragDrop(SWND swnd) { return m_targets.erase(swnd) != 0; }

IDropTarget* SDropTargetDispatcher::GetDropTarget(SWND swnd) const
{
    auto it = m_targets.find(swnd);
    return it != m_targets.end() ? it->second.get() : nullptr;
}

} // namespace SOUI
