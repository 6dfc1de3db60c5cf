#pragma once
// SComboBoxEx ("comboboxEx"): the kit's combo with an extended list box as
// its list, the drop-down's width and place (wrap to the list's content,
// minimum width, x and y offsets), no drop height limit by default, the
// chosen item's icon in the closed box, the wheel switched off unless
// "canWheel", the library's tooltip in the drop-down, and EventCBSelChanging
// after each choice made in the list.
//
// Every choice made in the list is reported, also one of the item already
// chosen; so is every SetCurSel the list accepts, unless the combo's events
// are muted (as code that fills the combo does).
//
// Attributes: "dropDwonWrapContent", "canWheel", "dropDwonOffsetX",
// "dropDwonOffsetY", "dropDwonMinWidth" (spelled so), "x-offset", "y-offset",
// "spacing" (the text's place in the closed box) and "cusToolTip"; the
// kit's combo attributes keep their meaning. "listStyle" names the list's
// class in "wndclass" (default "listboxEx"; it must be one).

#include "soui/controls/combobox.h"
#include "uikit/list_box_ex.h"

namespace SOUI {

// The id the searchable combo gives its search edit.
inline constexpr int kComboEditId = -130;

class SComboBoxEx : public SComboBase {
    SOUI_CLASS_NAME(SComboBase, L"comboboxEx")
public:
    using BaseClass = SComboBase;
    SComboBoxEx();
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    bool FireEvent(EventArgs& evt) override;
    // Selects through the list; when the list accepts, reports the selection.
    bool SetCurSel(int index) override;
    int GetListBoxHeight() const override;
    bool CalcPopupRect(int height, CRect& rect) const override;

    SListBoxEx* GetListBox() const { return static_cast<SListBoxEx*>(m_list); }
    bool IsCusToolTip() const { return m_cusToolTip; }

protected:
    bool ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint(SRenderTarget& rt) override;
    // The item the combo shows in its box: the selected one.
    virtual const LBItem* ShownItem() const;
    bool CreateListBox(pugi::xml_node node) override;
    SDropDownWnd* CreateDropDownWnd() override;
    CRect GetTextRect() const override;

    // Makes the list of class `cls` (`fallback` when it is none of `required`)
    // from the style node, gives it to the combo and adds the items of `node`.
    void MakeList(pugi::xml_node node, pugi::xml_node listStyle, const std::wstring& defaultClass,
                  const std::wstring& required, SListBoxEx* (*fallback)());
    // The icon's rectangle in the closed box (empty when the list has no icon skin).
    CRect GetIconRect() const;

    bool m_cusToolTip = true;
    SLayoutSize m_dropOffsetX;
    SLayoutSize m_dropOffsetY;
    SLayoutSize m_dropMinWidth{-1.f, SLayoutSize::dp};
    bool m_wrapContent = false;
    bool m_canWheel = false;
    SLayoutSize m_textOffsetX;
    SLayoutSize m_textOffsetY;
    SLayoutSize m_textSpacing;
};

// The first child of `node` whose name is `name`, ignoring case.
pugi::xml_node FindChildNoCase(pugi::xml_node node, const std::wstring& name);

} // namespace SOUI
