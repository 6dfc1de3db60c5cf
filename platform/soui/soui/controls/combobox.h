#pragma once
// "combobase": a closed box showing the selected item of its list, which
// opens in a drop-down window below (or above) it. A click or F4 / Alt+Down
// opens it; a click or Enter on an item chooses it and closes it; Escape or a
// click elsewhere closes it and keeps the choice made before opening. While
// closed, Up/Down and the wheel move the selection. Each change of the
// selection fires EventCBSelChange once.
//
// Attributes: "dropDown" ("1": list only, the box paints the choice; "0":
// an edit fills the box and shows the chosen item's text),
// "dropHeight" (a size, -1 no limit), "curSel", "btnSkin", "animateTime" and
// "autoFitDropBtn" (read; the drop-down opens at once). Child nodes:
// "listStyle" (attributes of the list; "wndclass" names the list class,
// default "listbox"), "items" (as for the list box) and "dropdownStyle"
// (attributes of the drop-down's root).
//
// The list is not a child of the combo: it lives in the drop-down's root
// while open and is owned by the combo (its events reach the combo as
// owner, its id is -200). Derived combos make their own list
// (CreateListBox), size and place the drop-down (GetListBoxHeight,
// CalcPopupRect), make their own drop-down window (CreateDropDownWnd) and
// read the selection through the virtual accessors.

#include <memory>

#include "soui/controls/listbox.h"
#include "soui/dropdown_wnd.h"

namespace SOUI {

// The id the combo gives its list.
inline constexpr int kComboListId = -200;

class SEdit;

// The combo's drop-down window. A close asked for while the window handles a
// message (a choice made in its list) happens right after that message.
class SDropDownWnd_ComboBox : public SDropDownWnd {
public:
    using SDropDownWnd::SDropDownWnd;
    void CloseSafely(UINT code);
    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    int m_depth = 0;
};

class SComboBase : public SWindow, public ISDropDownOwner {
    SOUI_CLASS_NAME(SWindow, L"combobase")
public:
    using BaseClass = SWindow;
    SComboBase();
    ~SComboBase() override;
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    bool InitFromXml(pugi::xml_node node) override;
    bool IsOwnXmlElement(const std::wstring& tag) const override
    {
        return tag == L"dropdownstyle" || tag == L"liststyle" || tag == L"items";
    }
    bool FireEvent(EventArgs& evt) override;

    SListBox* GetListBox() const { return m_list; }
    // The edit of a combo with "dropDown" "0", else null.
    SEdit* GetEdit() const { return m_edit; }
    void UpdateChildrenPosition() override;
    virtual int GetCurSel() const { return m_list ? m_list->GetCurSel() : -1; }
    virtual int GetCount() const { return m_list ? m_list->GetCount() : 0; }
    // The item's raw text, or its translation.
    virtual std::wstring GetLBText(int index, bool raw = true) const
    {
        return m_list ? m_list->GetText(index, raw) : std::wstring();
    }
    // Selects through the list; fires EventCBSelChange when the selection changed.
    virtual bool SetCurSel(int index);
    // Selects nothing and deletes every item.
    void ResetContent();

    bool IsDroppedDown() const;
    // Opens the drop-down (after EventCBDropdown, which may refuse it); false
    // when it is open already, refused or cannot open.
    bool DropDown();
    // Closes the drop-down (safe from the list's own event handlers).
    void CloseUp(UINT code = IDCANCEL);
    // The height the drop-down opens with.
    virtual int GetListBoxHeight() const;
    // Where a drop-down of `height` opens (screen coordinates); true below the combo.
    virtual bool CalcPopupRect(int height, CRect& rect) const;
    // The drop height in pixels, -1 for no limit.
    int GetDropHeight() const;
    // The drop-down's frame round the list (its root's padding), in pixels.
    CRect GetDropDownFrame() const;

    SWindow* GetDropDownOwner() override { return this; }
    // Moves the list into the drop-down (nothing when it is there already).
    void OnCreateDropDown(SDropDownWnd* dropDown) override;
    // Takes the list back (nothing when done already), then settles the choice.
    void OnDestroyDropDown(SDropDownWnd* dropDown) override;

protected:
    bool ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint(SRenderTarget& rt) override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT, CPoint) override {}
    void OnKillFocus() override;
    void OnScaleChanged(int scale) override;
    void OnLanguageChanged() override;
    // Makes the list from the "listStyle" and "items" child nodes; sets m_list.
    virtual bool CreateListBox(pugi::xml_node node);
    virtual SDropDownWnd* CreateDropDownWnd();
    // Where the selected item's text shows: the client less padding and button.
    virtual CRect GetTextRect() const;
    // The selection changed (and is final): repaint and fire EventCBSelChange.
    virtual void OnSelChanged();
    CRect GetDropButtonRect() const;
    // The drop button: its skin in the state below, or a small triangle.
    void DrawDropButton(SRenderTarget& rt);
    // The drop button's skin state: 3 disabled, 2 pressed or open, 1 hovered, 0.
    int GetDropButtonState() const;
    // Puts the chosen item's text into the edit, unless the edit is feeding the combo.
    void UpdateEditText();

    SListBox* m_list = nullptr;
    SEdit* m_edit = nullptr;
    // Set while the combo writes into its edit, so the edit's change does not feed back.
    bool m_editLocked = false;
    std::unique_ptr<SDropDownWnd> m_dropDown;
    pugi::xml_document m_dropDownStyle;
    SAutoRefPtr<ISkinObj> m_btnSkin;
    SLayoutSize m_dropHeight{200.f, SLayoutSize::dp};
    int m_initialSel = -1;
    // The selection last reported; Escape goes back to it.
    int m_committedSel = -1;
    int m_animateTime = 0;
    bool m_autoFitDropBtn = true;
};

} // namespace SOUI
