#pragma once
// SDropDownWndEx_ComboBox: the drop-down window of an extended combo. With
// "replace tooltip" set, the kit's tooltip of the pop-up is swapped for the
// library's tooltip manager while the window exists, so the list's item
// tips look like every other tip of the product.

#include "soui/controls/combobox.h"

namespace SOUI {

class SDropDownWndEx_ComboBox : public SDropDownWnd_ComboBox {
public:
    SDropDownWndEx_ComboBox(ISDropDownOwner* owner, bool replaceToolTip)
        : SDropDownWnd_ComboBox(owner), m_replaceToolTip(replaceToolTip)
    {
    }
    bool ReplacesToolTip() const { return m_replaceToolTip; }
    IToolTip* GetToolTip() const { return m_tip; }

protected:
    int OnCreate() override;
    void OnDestroy() override;

private:
    bool m_replaceToolTip;
};

} // namespace SOUI
