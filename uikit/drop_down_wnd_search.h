#pragma once
// SDropDownWnd_Search: the drop-down of a searchable combo. Besides the keys
// the kit's drop-down already routes to it (those of its own and its owner's
// window), the wheel and the keys of the thread's other windows reach it
// too, each exactly once.

#include "uikit/drop_down_wnd_ex_combo.h"

namespace SOUI {

class SDropDownWnd_Search : public SDropDownWndEx_ComboBox {
public:
    using SDropDownWndEx_ComboBox::SDropDownWndEx_ComboBox;
    // Never consumes what the kit's filter leaves alone.
    bool PreTranslateMessage(MSG* msg) override;
};

} // namespace SOUI
