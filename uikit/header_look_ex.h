#pragma once
// What the product's two column headers ("header2", "ctrlheader") share on
// top of the kit header: the column list read from XML, stretching to the
// header's width ("matchParent" 1) with the columns' design widths, and
// one-pixel dividers drawn with a skin between the columns.

#include <functional>
#include <optional>
#include <vector>

#include "soui/controls/header.h"

namespace SOUI {

struct SHeaderLookEx {
    // One per XML column, recorded only when matchParent is 1.
    std::vector<int> designWidths;
    int matchParent = 0;
    bool dividerRight = false;
    SAutoRefPtr<ISkinObj> dividerSkin;

    bool Stretches() const { return matchParent == 1; }
    // "matchParent", "dividerSkin", "dividerRight"; nullopt for other names.
    std::optional<HRESULT> ApplyAttribute(const SWindow& header, const std::wstring& name, const std::wstring& value);
    // Inserts the <items><item> columns at the end of `header`, widths in
    // `unit`, repainting once; `each` sees every item with its design width
    // when the header stretches. False when there is no "items" node.
    bool ReadColumns(SHeaderCtrl& header, pugi::xml_node node, SLayoutSize::Unit unit,
                     const std::function<void(pugi::xml_node item)>& each);
    // Draws the dividers of the item at display index `index` and returns the
    // rectangle left for the item itself.
    CRect DrawDividers(SRenderTarget& rt, const SHeaderCtrl& header, CRect rect, int index, int state) const;
};

} // namespace SOUI
