/*
 * Sets a button's width to its text width plus its horizontal padding, converted from pixels to
 * layout units through the button's scale, and never below `minimum`.
 */
#include "dialogs/text_button_width.h"

#include <algorithm>
#include <string>

#include "soui/swnd.h"

void FitButtonToText(SOUI::SWindow* button, int minimum)
{
    if (button == nullptr)
        return;
    // Kept at 1 or more, so the division below never divides by zero.
    const int scale = std::max(1, button->GetScale());
    const SOUI::CRect pad = button->GetPadding();
    // Rounded up to whole layout units.
    const int needed = (button->GetContentSize(-1).cx + pad.left + pad.right + scale / 100) * 100 / scale;
    button->SetAttribute(L"width", std::to_wstring(std::max(minimum, needed)), false);
}
