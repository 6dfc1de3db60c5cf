#pragma once
// The tooltip object a host window asks the application's factory for. It
// sees every message of the loop first (as a filter) and is told which
// control's tip to show.

#include "soui/msg_loop.h"
#include "soui/types.h"

namespace SOUI {

class IToolTip : public IMsgFilter {
public:
    // The mouse rests over a control with a tip; `rect` in host client coordinates.
    virtual void UpdateTip(const CRect& rect, const std::wstring& text) = 0;
    virtual void ClearTip() = 0;
    // Every mouse message the host receives.
    virtual void RelayEvent(const MSG* msg) = 0;
};

} // namespace SOUI
