#pragma once
// "listbox": a vertical list of text items (with an optional icon from
// "icoSkin") of one height, one of them selected. The mouse selects (a
// release on an item fires the command), the wheel and the scroll bar
// scroll, the keyboard moves the selection. Selection changes fire
// EventLBSelChanging (which a handler may cancel), then EventLBSelChanged.
//
// Attributes: "itemHeight", "itemSkin" (states: normal, hover, selected),
// "colorItemBkgnd", "colorItemHotBkgnd", "colorItemSelBkgnd",
// "colorSelText", "icoSkin", "icon-x", "icon-y", "text-x", "text-y",
// "hotTrack" (hover highlights and moves nothing else), "sbWid" (scroll bar
// width), "scrollSpeed" (pixels per wheel notch), "curSel"; child node
// <items><item text="" icon="0" data="0"/></items>.

#include <vector>

#include "soui/scroll_view.h"

namespace SOUI {

class SListBox : public SScrollView {
    SOUI_CLASS_NAME(SScrollView, L"listbox")
public:
    using BaseClass = SScrollView;
    SListBox();
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    bool InitFromXml(pugi::xml_node node) override;

    // Inserts at `index` (-1: at the end); returns the item's index.
    int InsertString(int index, const std::wstring& text, int icon = 0, LPARAM data = 0);
    int AddString(const std::wstring& text, int icon = 0, LPARAM data = 0) { return InsertString(-1, text, icon, data); }
    bool DeleteString(int index);
    void DeleteAll();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // The raw (untranslated) text, empty for a bad index.
    std::wstring GetText(int index) const;
    LPARAM GetItemData(int index) const;
    int GetCurSel() const { return m_curSel; }
    // Selects without events (-1 clears); false for a bad index.
    bool SetCurSel(int index);
    int GetItemHeight() const;
    // The first item in view (it may show only in part).
    int GetTopIndex() const;
    int GetHoverItem() const { return m_hover; }
    // The item under a point in host coordinates, -1 for none.
    int HitTest(CPoint pt) const;
    CRect GetItemRect(int index) const;
    // Scrolls the least needed to show the item whole.
    void EnsureVisible(int index);

protected:
    bool ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint(SRenderTarget& rt) override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    void OnMouseLeave() override;
    void OnLanguageChanged() override;
    // Keeps the selection in view.
    void OnSize() override;
    virtual void DrawItem(SRenderTarget& rt, const CRect& rect, int index);
    // Selection by the user: fires the events; false when cancelled or unchanged.
    bool NotifySelChange(int newSel);

private:
    struct Item {
        std::wstring text;
        std::wstring shown;
        int icon = 0;
        LPARAM data = 0;
    };
    void UpdateViewHeight();
    int ItemsPerPage() const;
    // Where the items show: the client area less bars and padding.
    CRect ListRect() const { return SPanel::GetChildrenLayoutRect(); }

    std::vector<Item> m_items;
    int m_curSel = -1;
    int m_hover = -1;
    int m_initialSel = -1;
    SLayoutSize m_itemHeight{20.f, SLayoutSize::dp};
    SLayoutSize m_textX{4.f, SLayoutSize::dp};
    SLayoutSize m_textY{0.f, SLayoutSize::dp};
    SLayoutSize m_iconX{4.f, SLayoutSize::dp};
    SLayoutSize m_iconY{-1.f, SLayoutSize::dp}; // -1: centred
    SAutoRefPtr<ISkinObj> m_itemSkin;
    SAutoRefPtr<ISkinObj> m_iconSkin;
    COLORREF m_colorItemBkgnd = CR_INVALID;
    COLORREF m_colorItemHotBkgnd = RGBA(0xe5, 0xf1, 0xfb, 255);
    COLORREF m_colorItemSelBkgnd = RGBA(0x33, 0x99, 0xff, 255);
    COLORREF m_colorSelText = RGBA(255, 255, 255, 255);
    bool m_hotTrack = false;
    bool m_pressed = false;
};

} // namespace SOUI
