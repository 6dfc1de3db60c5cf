#pragma once
// "header": the column header of a list. Items (columns) in display order,
// each with a text, a width (px or dp), a sort mark and user data. A click on
// an item fires EventHeaderClick; dragging the right edge of an item resizes
// it (unless "fixWidth") and fires EventHeaderItemChanging with each new
// width; with "itemSwapEnable" dragging an item onto another moves it there
// and fires EventHeaderItemSwap.
//
// Attributes: "itemSkin" (states normal, hover, pushed), "sortSkin" (states
// ascending, descending), "fixWidth", "itemSwapEnable", "sortHeader"
// (clicks toggle the clicked item's sort mark). Child node
// <items><item width="100" sortFlag="0" data="0">text</item></items>
// (or text="..."; "userData" is the same as "data").
//
// Each item keeps its column index: the place it was inserted at, kept when
// items are swapped (later inserts and deletes renumber the others). Hidden
// items take no room. Derived headers read their own columns
// (CreateChildren), lay them out on OnSize and draw them (DrawItem).

#include <vector>

#include "soui/swnd.h"

namespace SOUI {

enum HeaderSort { ST_NULL = 0, ST_UP = 1, ST_DOWN = 2 };

class SHeaderCtrl : public SWindow {
    SOUI_CLASS_NAME(SWindow, L"header")
public:
    using BaseClass = SWindow;
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    // Reads the <items> node; the items' own windows are none.
    bool CreateChildren(pugi::xml_node node) override;

    // Inserts at `index` (-1: at the end); returns the item's index.
    int InsertItem(int index, const std::wstring& text, const SLayoutSize& width, HeaderSort sort = ST_NULL,
                   LPARAM data = 0);
    bool DeleteItem(int index);
    void DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    std::wstring GetItemText(int index) const;
    bool SetItemText(int index, const std::wstring& text);
    LPARAM GetItemData(int index) const;
    HeaderSort GetItemSort(int index) const;
    bool SetItemSort(int index, HeaderSort sort);
    // Width in pixels at the control's scale (0 while hidden).
    int GetItemWidth(int index) const;
    bool SetItemWidth(int index, int widthPx);
    // The width as given (px or dp).
    SLayoutSize GetItemLayoutWidth(int index) const;
    bool SetItemWidth(int index, const SLayoutSize& width);
    // The item's column index (see above), -1 for a bad index.
    int GetItemOrder(int index) const;
    bool IsItemVisible(int index) const;
    bool SetItemVisible(int index, bool visible);
    bool IsFixWidth() const { return m_fixWidth; }
    // Bulk changes: item changes repaint once, at the last UnlockUpdate.
    void LockUpdate();
    void UnlockUpdate();
    int GetTotalWidth() const;
    CRect GetItemRect(int index) const;
    // The item under the point, -1 for none; `onDivider` tells whether the
    // point is on the item's right edge (where it resizes).
    int HitTest(CPoint pt, bool* onDivider = nullptr) const;
    // The resize pointer over an item's edge while widths may change.
    bool OnSetCursor(const CPoint& pt, CursorKind& shape) override;

protected:
    bool ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint(SRenderTarget& rt) override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    void OnMouseLeave() override;
    void OnLanguageChanged() override;
    void OnScaleChanged(int scale) override;
    // Draws one item (state 0 normal, 1 hover, 2 pushed); derived headers may draw their own.
    virtual void DrawItem(SRenderTarget& rt, const CRect& rect, int index, int state);

private:
    struct Item {
        std::wstring text;
        std::wstring shown;
        SLayoutSize width;
        HeaderSort sort = ST_NULL;
        LPARAM data = 0;
        int order = 0;
        bool visible = true;
    };
    bool IsValid(int index) const { return index >= 0 && index < GetItemCount(); }
    // Repaints after an item change, or once the updates are unfrozen.
    void ItemsChanged();

    std::vector<Item> m_items;
    SAutoRefPtr<ISkinObj> m_itemSkin;
    SAutoRefPtr<ISkinObj> m_sortSkin;
    bool m_fixWidth = false;
    bool m_itemSwapEnable = true;
    bool m_sortHeader = true;
    int m_frozen = 0;
    bool m_changedWhileFrozen = false;

    int m_hover = -1;
    int m_pressed = -1;
    int m_resizing = -1;
    int m_resizeStartWidth = 0;
    CPoint m_pressPoint;
    bool m_dragging = false;
};

} // namespace SOUI
