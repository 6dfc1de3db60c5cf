#pragma once
// STooltip: the framed tip that pages give to chosen controls, centred above
// the control and kept over the window the control is in. Long texts without line feeds are broken every 50 characters;
// a written "\n" (backslash, n) is a line feed.

#include "uikit/tip_wnd.h"

namespace SOUI {

// The tip's text rules above, on their own.
std::wstring WrapImageTipText(std::wstring text);

class STooltip : public STipWnd {
public:
    STooltip();
    // Another layout (with a text control named as the image tip's), show
    // delay and display time.
    STooltip(const std::wstring& layoutResId, UINT showDelay, UINT displayTime);

protected:
    std::wstring PrepareText(const std::wstring& text) const override { return WrapImageTipText(text); }
    CPoint WaitingPlace(CPoint mouse) const override;
    CPoint ShownPlace(CSize size) const override;
};

} // namespace SOUI
