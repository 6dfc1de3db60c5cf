/*
 * Goes through the combo's items in order, compares each shown text, and deletes the first match
 * through the combo's list box.
 */
#include "uikit/combo_items.h"

namespace SOUI {

int DeleteItemByText(SComboBase* combo, const std::wstring& text)
{
    if (combo == nullptr || combo->GetListBox() == nullptr)
        return 0;
    for (int i = 0; i < combo->GetCount(); ++i) {
        if (combo->GetLBText(i, false) == text)
            return combo->GetListBox()->DeleteString(i) ? 1 : 0;
    }
    return 0;
}

} // namespace SOUI
