/*
 * Implements the shared header look. It parses its three attributes and inserts XML columns into a
 * kit header, recording their design widths when it stretches. It also trims each item's rectangle
 * by the dividers it paints.
 */
#include "uikit/header_look_ex.h"

#include "soui/controls/basic_controls.h"

namespace SOUI {

std::optional<HRESULT> SHeaderLookEx::ApplyAttribute(const SWindow& header, const std::wstring& name,
                                                     const std::wstring& value)
{
    // Attribute names match whatever their case.
    const std::wstring key = ToLower(name);
    if (key == L"matchparent")
        return SetIntAttr(matchParent, value, S_FALSE);
    if (key == L"dividerskin")
        return SetSkinAttr(header, dividerSkin, value);
    if (key == L"dividerright") {
        dividerRight = ParseBool(value);
        return S_OK;
    }
    return std::nullopt;
}

bool SHeaderLookEx::ReadColumns(SHeaderCtrl& header, pugi::xml_node node, SLayoutSize::Unit unit,
                                const std::function<void(pugi::xml_node item)>& each)
{
    pugi::xml_node items = node.child("items");
    if (!items)
        return false;
    // Updates stay locked around the inserts, so the header repaints once at the end.
    header.LockUpdate();
    for (pugi::xml_node item : items.children("item")) {
        // A column without a width gets 50. A missing sort flag gives ST_NULL, and any value other
        // than ST_UP or ST_DOWN is dropped.
        const int width = item.attribute("width").as_int(50);
        const unsigned sort = item.attribute("sortFlag").as_uint(ST_NULL);
        // The title is the item's text, trimmed and then resolved as an object value.
        const std::wstring title = SObject::ResolveValue(Trim(S_U82W(item.text().as_string())));
        header.InsertItem(-1, title, SLayoutSize{static_cast<float>(width), unit},
                          sort == ST_UP || sort == ST_DOWN ? HeaderSort(sort) : ST_NULL,
                          static_cast<LPARAM>(item.attribute("userData").as_ullong(0)));
        if (Stretches()) {
            designWidths.push_back(width);
            if (each)
                each(item);
        }
    }
    header.UnlockUpdate();
    // Stretched columns follow the header; dragging their edges would fight it.
    if (Stretches())
        header.SetAttribute(L"fixWidth", L"1", false);
    return true;
}

CRect SHeaderLookEx::DrawDividers(SRenderTarget& rt, const SHeaderCtrl& header, CRect rect, int index, int state) const
{
    if (!dividerSkin)
        return rect;
    const int column = header.GetItemOrder(index);
    // Every column except the one shown first gets a divider on its left edge, and that pixel is
    // taken out of the item's rectangle.
    if (column >= 1) {
        dividerSkin->Draw(rt, CRect(rect.left, rect.top, rect.left + 1, rect.bottom), state);
        rect.left += 1;
    }
    // The last displayed column also gets one on its right edge when dividerRight is set.
    if (column == header.GetItemCount() - 1 && dividerRight) {
        rect.right -= 1;
        dividerSkin->Draw(rt, CRect(rect.right, rect.top, rect.right + 1, rect.bottom), state);
    }
    return rect;
}

} // namespace SOUI
