#pragma once
// IDropTarget: what takes files dragged onto a control. A target is
// registered for a control with the control's container (see
// SDropTargetDispatcher), which holds a reference while it is registered.
// The dragged data is the list of local paths being dropped (what a file
// manager drags); effects are the DROPEFFECT_* values.

#include <string>
#include <vector>

#include "soui/ref.h"
#include "soui/types.h"

namespace SOUI {

inline constexpr DWORD DROPEFFECT_NONE = 0;
inline constexpr DWORD DROPEFFECT_COPY = 1;
inline constexpr DWORD DROPEFFECT_MOVE = 2;
inline constexpr DWORD DROPEFFECT_LINK = 4;

class IDropTarget : public IObjRef {
public:
    // The drag entered the control; `effect` in: the effects the source
    // allows, out: the one the target would take.
    virtual HRESULT DragEnter(const std::vector<std::wstring>& files, DWORD keyState, POINT pt, DWORD* effect) = 0;
    virtual HRESULT DragOver(DWORD keyState, POINT pt, DWORD* effect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(const std::vector<std::wstring>& files, DWORD keyState, POINT pt, DWORD* effect) = 0;

protected:
    ~IDropTarget() override = default;
};

} // namespace SOUI
