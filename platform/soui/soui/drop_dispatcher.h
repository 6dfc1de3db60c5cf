#pragma once
// SDropTargetDispatcher: a host window's drop target, which hands a drag to
// the drop target registered for the control under the point (or for its
// nearest parent that has one). Moving between controls leaves the one and
// enters the other; over no such control the effect is DROPEFFECT_NONE.
// Register it for the host window with RegisterDragDrop.

#include <map>

#include "soui/drop_target.h"
#include "soui/swnd.h"

namespace SOUI {

class SHostWnd;

class SDropTargetDispatcher : public TObjRefImpl<IDropTarget> {
public:
    explicit SDropTargetDispatcher(SHostWnd* host) : m_host(host) {}

    // The control's drop target (holding a reference); a second one replaces it.
    bool RegisterDragDrop(SWND swnd, IDropTarget* target);
    bool RevokeDragDrop(SWND swnd);
    // Lets go of every target and of the host (as the host goes away).
    void Detach();

    HRESULT DragEnter(IDataObject* data, DWORD keyState, CPoint pt, DROPEFFECT* effect) override;
    HRESULT DragOver(DWORD keyState, CPoint pt, DROPEFFECT* effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject* data, DWORD keyState, CPoint pt, DROPEFFECT* effect) override;

private:
    // The control whose target takes a drag at a screen point, 0 for none.
    SWND TargetAt(CPoint screenPt) const;
    IDropTarget* TargetOf(SWND swnd) const;
    // Moves the drag to the target of the control under the point.
    void Track(DWORD keyState, CPoint pt);
    void LeaveHover();

    SHostWnd* m_host;
    std::map<SWND, SAutoRefPtr<IDropTarget>> m_targets;
    SAutoRefPtr<IDataObject> m_data;
    SWND m_hover = 0;
};

} // namespace SOUI
