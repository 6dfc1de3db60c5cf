#pragma once
// The tooltip object a host window asks the application's factory for. It
// sees every message of the loop first (as a filter) and is told which
// control's tip to show.

#include "soui/msg_loop.h"
#include "soui/types.h"

namespace SOUI {

// Names a tip: the control's handle, and a value the control may use to tell
// parts of itself apart (0 here).
struct TIPID {
    DWORD dwHi = 0;
    DWORD dwLow = 0;
};

class IToolTip : public IMsgFilter {
public:
    // The mouse rests over a control with a tip (or the hovered control's tip
    // changed); `rect` in host client coordinates, `scale` the control's.
    virtual void UpdateTip(const TIPID& id, const CRect& rect, const std::wstring& text, int scale) = 0;
    virtual void ClearTip() = 0;
    // Every mouse message the host receives.
    virtual void RelayEvent(const MSG* msg) = 0;
};

} // namespace SOUI
