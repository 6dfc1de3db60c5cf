/*
 * An IDropTarget for a host window that forwards drags to per-SWND targets. m_hover is the control
 * currently under the drag and m_data is the active data object. DragEnter, then repeated DragOver
 * calls, then DragLeave or Drop form the sequence. Track moves m_hover as the pointer crosses
 * controls, and each switch sends DragLeave to the old control and DragEnter to the new one.
 * LeaveHover and Drop clear m_hover before calling out, so no control receives a second leave.
 */
#include "soui/drop_target_dispatcher.h"

#include <utility>

#include "soui/host_wnd.h"

namespace SOUI {

bool SDropTargetDispatcher::RegisterDragDrop(SWND swnd, IDropTarget* target)
{
    // Only existing windows can register.
    if (swnd == 0 || target == nullptr || FindSwnd(swnd) == nullptr)
        return false;
    // try_emplace keeps an existing entry, so a second registration for the same SWND returns
    // false.
    return m_targets.try_emplace(swnd, target).second;
}

bool SDropTargetDispatcher::UnregisterDragDrop(SWND swnd)
{
    // A hovered control gets its DragLeave before its target is removed.
    if (swnd == m_hover)
        LeaveHover();
    return m_targets.erase(swnd) > 0;
}

void SDropTargetDispatcher::UnregisterAll()
{
    LeaveHover();
    m_targets.clear();
    m_data = nullptr;
}

void SDropTargetDispatcher::Detach()
{
    UnregisterAll();
    m_host = nullptr;
}

IDropTarget* SDropTargetDispatcher::GetDropTarget(SWND swnd) const
{
    auto it = m_targets.find(swnd);
    return it == m_targets.end() ? nullptr : it->second.get();
}

SWND SDropTargetDispatcher::TargetAt(CPoint screenPt) const
{
    if (m_host == nullptr)
        return 0;
    const CPoint pt = m_host->ScreenToClient(screenPt);
    // The search walks up from the deepest window under the point. The nearest window with a
    // target wins. If that window is disabled, the result is 0 rather than any ancestor.
    for (SWindow* w = m_host->GetRoot()->SwndFromPoint(pt); w != nullptr; w = w->GetParent()) {
        if (GetDropTarget(w->GetSwnd()) != nullptr)
            return w->IsDisabled(true) ? 0 : w->GetSwnd();
    }
    return 0;
}

namespace {

// The control under a drag looks hovered, as under the pointer: the drag-over look.
void ShowDragOver(SWND swnd, bool over)
{
    if (SWindow* w = FindSwnd(swnd))
        w->ModifyState(over ? WndState_Hover : 0, over ? 0 : WndState_Hover, true);
}

} // namespace

void SDropTargetDispatcher::LeaveHover()
{
    // m_hover is cleared before any callbacks, so a reentrant LeaveHover finds nothing left to
    // leave.
    const SWND hover = std::exchange(m_hover, 0);
    ShowDragOver(hover, false);
    if (SAutoRefPtr<IDropTarget> target = GetDropTarget(hover))
        target->DragLeave();
}

void SDropTargetDispatcher::Track(DWORD keyState, CPoint pt)
{
    const SWND under = TargetAt(pt);
    if (under == m_hover)
        return;
    LeaveHover();
    if (SAutoRefPtr<IDropTarget> target = GetDropTarget(under)) {
        DROPEFFECT effect = DROPEFFECT_NONE;
        // m_hover is set before DragEnter, so the target is already current if the call reenters.
        m_hover = under;
        ShowDragOver(under, true);
        // The effect from DragEnter is dropped. DragOver asks the target again for the effect to
        // report.
        target->DragEnter(m_data, keyState, pt, &effect);
    }
}

HRESULT SDropTargetDispatcher::DragEnter(IDataObject* data, DWORD keyState, CPoint pt, DROPEFFECT* effect)
{
    LeaveHover();
    m_data = data;
    return DragOver(keyState, pt, effect);
}

HRESULT SDropTargetDispatcher::DragOver(DWORD keyState, CPoint pt, DROPEFFECT* effect)
{
    Track(keyState, pt);
    *effect = DROPEFFECT_NONE;
    SAutoRefPtr<IDropTarget> target = GetDropTarget(m_hover);
    // When no control is under the pointer, the result is S_OK with no effect.
    return target ? target->DragOver(keyState, pt, effect) : S_OK;
}

HRESULT SDropTargetDispatcher::DragLeave()
{
    LeaveHover();
    m_data = nullptr;
    return S_OK;
}

HRESULT SDropTargetDispatcher::Drop(IDataObject* data, DWORD keyState, CPoint pt, DROPEFFECT* effect)
{
    // A drop carrying a different data object than the drag leaves the old hover, so the target
    // seen there gets a fresh DragEnter with the new data.
    if (m_data.get() != data) {
        LeaveHover();
        m_data = data;
    }
    Track(keyState, pt);
    *effect = DROPEFFECT_NONE;
    HRESULT hr = S_FALSE;
    // The hover is cleared before Drop is called, so the dropped-on control gets no DragLeave
    // afterwards.
    const SWND hover = std::exchange(m_hover, 0);
    ShowDragOver(hover, false);
    if (SAutoRefPtr<IDropTarget> target = GetDropTarget(hover))
        hr = target->Drop(data, keyState, pt, effect);
    m_data = nullptr;
    return hr;
}

} // namespace SOUI
