#pragma once
// Removing a combo box's item by the text it shows.

#include <string>

#include "soui/controls/combobox.h"

namespace SOUI {

// Deletes the first item whose shown text equals `text` exactly; 1 when one
// was deleted, 0 when none matched (or there is no combo box).
int DeleteItemByText(SComboBase* combo, const std::wstring& text);

} // namespace SOUI
