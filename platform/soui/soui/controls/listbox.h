#pragma once
// "listbox": a vertical list of text items (with an optional icon from
// "iconSkin") of one height, one of them selected. The mouse selects (with
// "hotTrack" the item under the cursor is highlighted and a release selects
// it; without, a press selects), a release fires the command, the wheel and
// the scroll bar scroll, the keyboard moves the selection. Selection changes
// made by the user fire EventLBSelChanging (which a handler may cancel), then
// EventLBSelChanged.
//
// Attributes: "itemHeight", "itemSkin" (states: normal, hover, selected),
// "colorItemBkgnd", "colorItemBkgnd2" (odd items), "colorItemHotBkgnd",
// "colorItemSelBkgnd", "colorSelText", "iconSkin" (or "icoSkin"; an item's
// image index picks the state, -1 shows none), "icon-x", "icon-y",
// "text-x", "text-y", "hotTrack", "sbWid" (scroll bar width), "scrollSpeed"
// (pixels per wheel notch), "curSel"; child node
// <items><item text="" icon="0" data="0"/></items>.
//
// Derived lists draw their own items (DrawItem), keep their own item arrays
// (InsertItem, DeleteString, DeleteAll, SetCurSel are virtual; m_items is the
// array shown) and reuse the selection notification (NotifySelChange).

#include <algorithm>
#include <memory>
#include <vector>

#include "soui/scroll_view.h"

namespace SOUI {

// One item: the raw text, its translation, an image index (-1: none) and data.
struct LBItem {
    std::wstring text;
    std::wstring shown;
    int nImage = 0;
    LPARAM lParam = 0;
};
using LBItemPtr = std::shared_ptr<LBItem>;

class SListBox : public SScrollView {
    SOUI_CLASS_NAME(SScrollView, L"listbox")
public:
    using BaseClass = SScrollView;
    SListBox();
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    bool InitFromXml(pugi::xml_node node) override;
    // Its "items" node lists items, not controls.
    bool IsOwnXmlElement(const std::wstring& tag) const override { return tag == L"items"; }

    // Inserts at `index` (-1: at the end); returns the item's index.
    int InsertString(int index, const std::wstring& text, int image = 0, LPARAM data = 0);
    int AddString(const std::wstring& text, int image = 0, LPARAM data = 0)
    {
        return InsertString(-1, text, image, data);
    }
    // Inserts a made item (its translation is filled in); returns the index used.
    virtual int InsertItem(int index, LBItemPtr item);
    virtual bool DeleteString(int index);
    virtual void DeleteAll();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // The raw text, or its translation; empty for a bad index.
    std::wstring GetText(int index, bool raw = true) const;
    LPARAM GetItemData(int index) const;
    bool SetItemData(int index, LPARAM data);
    // The item's image index, -1 for a bad index.
    int GetItemImage(int index) const;
    // The item object, null for a bad index.
    LBItem* GetItem(int index) const;
    int GetCurSel() const { return m_curSel; }
    // Selects without events (-1 clears); false for a bad index.
    virtual bool SetCurSel(int index);
    int GetItemHeight() const;
    // The first item in view (it may show only in part).
    int GetTopIndex() const;
    int GetHoverItem() const { return m_hover; }
    bool IsHotTrack() const { return m_hotTrack; }
    // The item under a point in host coordinates, -1 for none.
    int HitTest(CPoint pt) const;
    CRect GetItemRect(int index) const;
    // Scrolls the least needed to show the item whole.
    void EnsureVisible(int index);
    // Repaints one item (when shown).
    virtual void RedrawItem(int index);
    ISkinObj* GetItemSkin() const { return m_itemSkin; }
    ISkinObj* GetIconSkin() const { return m_iconSkin; }

protected:
    bool ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint(SRenderTarget& rt) override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    void OnMouseLeave() override;
    void OnLanguageChanged() override;
    void OnScaleChanged(int scale) override;
    // Keeps the selection in view.
    void OnSize() override;
    virtual void DrawItem(SRenderTarget& rt, const CRect& rect, int index);
    // The selection notification: EventLBSelChanging (stops when cancelled),
    // the new selection, EventLBSelChanged. Runs also when old equals new;
    // false when cancelled or out of range.
    bool NotifySelChange(int oldSel, int newSel);
    // Sets the view height to the items' and updates the bars.
    void UpdateViewHeight();
    // Where the items show: the client area less bars and padding.
    CRect ListRect() const { return SPanel::GetChildrenLayoutRect(); }
    // The gap in pixels between neighbouring rows (none here). Rows are one
    // item height plus the gap apart; placing, painting, hit testing and the
    // view height all use the same pitch, and a point in a gap hits no item.
    virtual int GetItemInterval() const { return 0; }
    int GetItemPitch() const { return GetItemHeight() + std::max(0, GetItemInterval()); }
    // Offsets as given in XML; unset ones are negative.
    bool HasIconX() const { return m_iconX.value >= 0; }
    bool HasIconY() const { return m_iconY.value >= 0; }
    bool HasTextX() const { return m_textX.value >= 0; }
    bool HasTextY() const { return m_textY.value >= 0; }

    std::vector<LBItemPtr> m_items;
    int m_curSel = -1;
    int m_hover = -1;
    int m_initialSel = -1;
    SLayoutSize m_itemHeight{20.f, SLayoutSize::dp};
    SLayoutSize m_textX{-1.f, SLayoutSize::dp};
    SLayoutSize m_textY{-1.f, SLayoutSize::dp};
    SLayoutSize m_iconX{-1.f, SLayoutSize::dp};
    SLayoutSize m_iconY{-1.f, SLayoutSize::dp};
    SAutoRefPtr<ISkinObj> m_itemSkin;
    SAutoRefPtr<ISkinObj> m_iconSkin;
    COLORREF m_colorItemBkgnd = CR_INVALID;
    COLORREF m_colorItemBkgnd2 = CR_INVALID;
    COLORREF m_colorItemHotBkgnd = RGBA(0xe5, 0xf1, 0xfb, 255);
    COLORREF m_colorItemSelBkgnd = RGBA(0x33, 0x99, 0xff, 255);
    COLORREF m_colorSelText = RGBA(255, 255, 255, 255);
    bool m_hotTrack = false;

private:
    // Sets an item metric; a change resizes the view.
    HRESULT SetItemSize(SLayoutSize& member, const std::wstring& value);
    int ItemsPerPage() const;
    // The kit's default text and icon offsets for unset ones.
    int TextX() const;
    int IconX() const;
};

} // namespace SOUI
