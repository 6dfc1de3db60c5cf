#pragma once
// "combobase": a closed box showing the selected item of its list, which
// opens in a drop-down window below (or above) it. A click or F4 / Alt+Down
// opens it; a click or Enter on an item chooses it and closes it; Escape or a
// click elsewhere closes it and keeps the choice made before opening. While
// closed, Up/Down and the wheel move the selection. Each change of the
// selection fires EventCBSelChange.
//
// Attributes: "dropDown" (only "1", the list-only combo, is supported),
// "dropHeight" (px, -1 no limit), "curSel", "btnSkin", "animateTime" and
// "autoFitDropBtn" (read; the drop-down opens at once). Child nodes:
// "listStyle" (attributes of the list; "wndclass" names the list class,
// default "listbox"), "items" (as for the list box) and "dropdownStyle"
// (attributes of the drop-down's root).

#include <memory>

#include "soui/controls/listbox.h"
#include "soui/dropdown_wnd.h"

namespace SOUI {

class SComboBase : public SWindow, public ISDropDownOwner {
    SOUI_CLASS_NAME(SWindow, L"combobase")
public:
    using BaseClass = SWindow;
    SComboBase();
    ~SComboBase() override;
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    bool InitFromXml(pugi::xml_node node) override;
    bool FireEvent(EventArgs& evt) override;

    SListBox* GetListBox() const { return m_list; }
    int GetCurSel() const { return m_list ? m_list->GetCurSel() : -1; }
    int GetCount() const { return m_list ? m_list->GetCount() : 0; }
    std::wstring GetLBText(int index) const { return m_list ? m_list->GetText(index) : std::wstring(); }
    // Selects through the list; fires EventCBSelChange when the selection changed.
    bool SetCurSel(int index);
    void ResetContent();

    bool IsDroppedDown() const;
    // Opens the drop-down; false when it is open already or cannot open.
    bool DropDown();
    void CloseUp(UINT code = IDCANCEL);
    // The height the drop-down opens with.
    int GetListBoxHeight() const;
    // Where the drop-down of `height` opens for this combo (screen coordinates).
    CRect CalcPopupRect(int height) const;

    SWindow* GetDropDownOwner() override { return this; }
    void OnCreateDropDown(SDropDownWnd* dropDown) override;
    void OnDestroyDropDown(SDropDownWnd* dropDown) override;

protected:
    bool ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint(SRenderTarget& rt) override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT, CPoint) override {}
    void OnKillFocus() override;
    virtual void OnSelChanged();
    CRect GetDropButtonRect() const;

    SListBox* m_list = nullptr;
    std::unique_ptr<SDropDownWnd> m_dropDown;
    pugi::xml_document m_dropDownStyle;
    SAutoRefPtr<ISkinObj> m_btnSkin;
    int m_dropHeight = 200;
    int m_initialSel = -1;
    int m_selBeforeOpen = -1;
    int m_animateTime = 0;
    bool m_autoFitDropBtn = true;
};

} // namespace SOUI
