#pragma once
// The windows of a shown SMenuEx: one pop-up host per open menu level, its
// whole client area taken by a panel that draws the level's items.

#include <map>
#include <string>

#include "soui/host_wnd.h"
#include "soui/menu_ex.h"

namespace SOUI {

// An item's text as shown: "&x" marks x as the item's key (the first one
// counts) and "&&" stands for "&".
struct SMenuLabel {
    std::wstring shown;
    int keyPos = -1; // index of the key letter in `shown`, -1 when none
    wchar_t key = 0; // the key letter in lower case, 0 when none
};
SMenuLabel ParseMenuLabel(const std::wstring& text);
// The attributes of a menu element after those of its "class" styles, keys
// in lower case.
std::map<std::wstring, std::wstring> StyledAttributes(pugi::xml_node node);
// The shown text alone; the key letter goes to `mnemonic` (0 when none).
std::wstring StripMnemonic(const std::wstring& text, wchar_t* mnemonic = nullptr);
// Draws the label on one line in the target's text colour, its key letter
// underlined, cut with an ellipsis when it does not fit; `align` is DT_LEFT,
// DT_CENTER or DT_RIGHT.
void DrawMenuLabel(SRenderTarget& rt, const SFontDesc& font, int scale, const SMenuLabel& label, const CRect& rect,
                   UINT align);

// Draws one level of items and tells which item lies under a point. Its
// attributes are the menu root's: the control's own ("class", "font",
// "colorText", "skin", "padding", ...) and the menu's sizes and skins.
class SMenuExPanel : public SWindow {
    SOUI_CLASS_NAME(SWindow, L"menuPanel")
public:
    explicit SMenuExPanel(const std::vector<SMenuItemData>& items) : m_items(items) {}
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;

    // The window size the level needs at the panel's scale (all its items
    // shown; a shorter window scrolls).
    CSize MeasureMenu();
    // The item's rectangle in the panel's coordinates; empty for a bad index.
    CRect ItemRect(int index) const;
    // The item under the point, -1 when none.
    int ItemFromPoint(CPoint pt) const;
    const std::vector<SMenuItemData>& GetItems() const { return m_items; }
    int GetHot() const { return m_hot; }
    // The first item whose key is `ch`, -1 when none.
    int ItemFromMnemonic(wchar_t ch) const;
    void SetHot(int index);
    int SubMenuOffset() const { return ScalePx(m_subMenuOffset); }

    // Scrolling, for a window shorter than its items: how far the items are
    // moved up, in pixels, kept between 0 and what shows the last item.
    int GetScroll() const { return m_scroll; }
    // True when the items moved.
    bool ScrollBy(int dy);
    // Scrolls just enough to show the whole item.
    void EnsureVisible(int index);
    // The height a wheel line scrolls.
    int LineHeight() const { return std::max(1, ScalePx(m_itemHeight)); }

protected:
    void OnPaint(SRenderTarget& rt) override;

private:
    int ItemHeight(const SMenuItemData& item) const;
    // The client area inside the padding, where items show.
    CRect ItemArea() const;
    bool SetScroll(int scroll);
    // Skin given by attribute, else the system one, else null.
    ISkinObj* SkinOr(const std::wstring& own, const wchar_t* system) const;
    // Widths of the icon, hotkey and arrow columns of this level.
    void MeasureColumns();
    void DrawItem(SRenderTarget& rt, const SMenuItemData& item, const CRect& rect, bool hot);
    void DrawSeparator(SRenderTarget& rt, const CRect& rect);
    void DrawCheck(SRenderTarget& rt, const SMenuItemData& item, const CRect& box, COLORREF color);
    void DrawArrow(SRenderTarget& rt, const CRect& box, COLORREF color);
    COLORREF ItemTextColor(const SMenuItemData& item, bool hot) const;

    const std::vector<SMenuItemData>& m_items;
    int m_hot = -1;
    int m_scroll = 0;
    SLayoutSize m_itemHeight{26, SLayoutSize::dp};
    SLayoutSize m_sepHeight{7, SLayoutSize::dp};
    SLayoutSize m_minWidth{0, SLayoutSize::dp};
    SLayoutSize m_textOffset{8, SLayoutSize::dp};
    SLayoutSize m_subMenuOffset{0, SLayoutSize::dp};
    int m_contextHelpId = 0;
    std::wstring m_iconSkin;
    std::wstring m_checkSkin;
    std::wstring m_sepSkin;
    std::wstring m_arrowSkin;
    std::wstring m_itemSkin;
    COLORREF m_colorHover = RGBA(0xcc, 0xe4, 0xf7, 255);
    COLORREF m_colorSep = RGBA(0xd6, 0xd6, 0xd6, 255);
    int m_iconColumn = 0;
    int m_hotkeyColumn = 0;
    int m_arrowColumn = 0;
};

// A pop-up window showing one level of a menu.
class SMenuExWnd : public SHostWnd {
public:
    // `style` is the menu root (attributes only); the items must outlive the window.
    SMenuExWnd(pugi::xml_node style, const std::vector<SMenuItemData>& items, int scale);
    ~SMenuExWnd() override;
    // The size the window needs.
    CSize GetMenuSize() const { return m_menuSize; }
    // Creates and shows the window at `rect` (screen coordinates), owned by `owner`.
    bool Open(HWND owner, const CRect& rect);
    SMenuExPanel* Panel() const { return m_panel; }

private:
    SMenuExPanel* m_panel;
    bool m_panelInTree = false;
    CSize m_menuSize;
    int m_scale;
};

} // namespace SOUI
