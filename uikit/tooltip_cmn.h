#pragma once
// STooltipCmn: the plain text tip, shown below the mouse and kept inside the
// monitor.

#include "uikit/tip_wnd.h"

namespace SOUI {

inline constexpr const wchar_t* TEXT_TIP_TITLE = L"template_stooltipcmn";

class STooltipCmn : public STipWnd {
public:
    STooltipCmn();

    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

protected:
    CPoint WaitingPlace(CPoint mouse) const override;
    CPoint ShownPlace(CSize size) const override;
};

} // namespace SOUI
