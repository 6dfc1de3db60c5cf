#pragma once
// SDropTargetDispatcher: a host window's drop target and the drop targets of
// its controls, one per control. A registration takes a reference on the
// target and gives it back when the control is unregistered, destroyed or
// detached, or the window goes. Registered for the host window (with
// RegisterDragDrop), it hands a drag to the target of the control under the
// point (or of its nearest parent that has one). Moving between controls
// leaves the one and enters the other; over no such control, or over a
// disabled one, the effect is DROPEFFECT_NONE. The control under a drag shows
// its hover look until the drag leaves it or drops.

#include <map>

#include "soui/drop_target.h"
#include "soui/swnd.h"

namespace SOUI {

class SHostWnd;

class SDropTargetDispatcher : public TObjRefImpl<IDropTarget> {
public:
    explicit SDropTargetDispatcher(SHostWnd* host) : m_host(host) {}
    SDropTargetDispatcher(const SDropTargetDispatcher&) = delete;
    SDropTargetDispatcher& operator=(const SDropTargetDispatcher&) = delete;

    // False for no live control or no target, and for a control that has a
    // target already (that one stays).
    bool RegisterDragDrop(SWND swnd, IDropTarget* target);
    // False when the control had no target.
    bool UnregisterDragDrop(SWND swnd);
    // Gives every target back (the window is going); a drag over one is left.
    void UnregisterAll();
    // UnregisterAll, and lets go of the host (as the host goes away).
    void Detach();
    // The control's target, null for none.
    IDropTarget* GetDropTarget(SWND swnd) const;

    HRESULT DragEnter(IDataObject* data, DWORD keyState, CPoint pt, DROPEFFECT* effect) override;
    HRESULT DragOver(DWORD keyState, CPoint pt, DROPEFFECT* effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject* data, DWORD keyState, CPoint pt, DROPEFFECT* effect) override;

private:
    // The control whose target takes a drag at a screen point, 0 for none.
    SWND TargetAt(CPoint screenPt) const;
    // Moves the drag to the target of the control under the point.
    void Track(DWORD keyState, CPoint pt);
    void LeaveHover();

    SHostWnd* m_host;
    std::map<SWND, SAutoRefPtr<IDropTarget>> m_targets;
    SAutoRefPtr<IDataObject> m_data;
    SWND m_hover = 0;
};

} // namespace SOUI
