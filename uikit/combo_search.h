#pragma once
// SComboSearch ("combosearch"): an extended combo whose drop-down holds a
// search edit above a search list. Typing narrows the list to the items that
// contain the text; choosing an item fires EventCBSeSelChange (its position
// in the full list) before the combo's own selection events; closing empties
// the edit, so the full list returns with the chosen item selected.
//
// Attributes: "AutoDropHeight" (the drop-down's height follows the number of
// results). Child nodes: "listStyle" (class "listsearch"), "editsearchstyle"
// (class "SearchEdit": the edit's attributes and children) and "items".

#include "uikit/combo_box_ex.h"
#include "uikit/list_search.h"
#include "uikit/search_edit.h"

namespace SOUI {

class SComboSearch : public SComboBoxEx {
    SOUI_CLASS_NAME(SComboBoxEx, L"combosearch")
public:
    using BaseClass = SComboBoxEx;
    SComboSearch();
    ~SComboSearch() override;
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    bool FireEvent(EventArgs& evt) override;
    // "editsearchstyle" describes the search edit, not a child.
    bool IsOwnXmlElement(const std::wstring& tag) const override
    {
        return tag == L"editsearchstyle" || SComboBoxEx::IsOwnXmlElement(tag);
    }
    int GetListBoxHeight() const override;
    void OnCreateDropDown(SDropDownWnd* dropDown) override;
    void OnDestroyDropDown(SDropDownWnd* dropDown) override;

    SListSearch* GetSearchList() const { return static_cast<SListSearch*>(m_list); }
    SSearchEdit* GetSearchEdit() const { return m_searchEdit; }
    bool IsAutoDropHeight() const { return m_autoHeight; }

protected:
    void OnScaleChanged(int scale) override;
    // The chosen item, also while a search shows other items (or none).
    const LBItem* ShownItem() const override;
    SDropDownWnd* CreateDropDownWnd() override;
    bool CreateListBox(pugi::xml_node node) override;
    virtual bool CreateSearchEdit(pugi::xml_node node);

private:
    // The drop-down's height for `count` results.
    int HeightForResults(int count) const;

    bool m_autoHeight = false;
    SSearchEdit* m_searchEdit = nullptr;
};

} // namespace SOUI
