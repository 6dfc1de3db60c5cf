#pragma once
// SListSearch ("listsearch"): an extended list box that shows the items
// whose text contains a searched text. Every substring of every item text is
// indexed (LBMapNode), so each typed character costs one lookup. The list
// remembers the item chosen last and selects it whenever it is shown.
//
// Attributes: "MatchUpperLower" (case matters; off by default, when texts
// are compared upper-cased) and "SearchEmptyBkgSkin" (the background while
// no item is shown).

#include <unordered_map>

#include "uikit/lb_map_node.h"
#include "uikit/list_box_ex.h"

namespace SOUI {

class SListSearch : public SListBoxEx {
    SOUI_CLASS_NAME(SListBoxEx, L"listsearch")
public:
    using BaseClass = SListBoxEx;
    SListSearch();
    HRESULT SetAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;

    // Inserts before the shown item at `index`, else appends; returns the index used.
    int InsertItem(int index, LBItemPtr item) override;
    bool DeleteString(int index) override;
    // Deletes every item and forgets the search and the remembered item.
    void DeleteAll() override;
    // Selects a shown item (negative: none) as a user's choice would; false for
    // an index past the shown items and for the current selection.
    bool SetCurSel(int index) override;

    // Shows the items containing `text` (all for an empty text) and fires
    // EventCBSerachResult with their number.
    void Search(const std::wstring& text);
    // Selects the shown item at `index` and remembers it, telling the owner
    // with EventCBSeSelChange; -1 clears both and tells nobody.
    void SetSelectedItem(int index);

    // The number of items in the full list.
    int GetFullCount() const { return static_cast<int>(m_all.size()); }
    // The full-list position of a shown item, -1 for a bad index.
    int GetItemPosition(int index) const;
    // The remembered item's full-list position, -1 for none.
    int GetRememberedPosition() const;
    const LBItem* GetRememberedItem() const { return m_remembered; }
    const std::wstring& GetLastSearch() const { return m_lastSearch; }
    const LBMapNodePtr& GetRootNode() const { return m_root; }
    bool IsMatchCase() const { return m_matchCase; }
    ISkinObj* GetEmptySkin() const { return m_emptySkin; }

    // The full-list position of any indexed item, -1 when it is not listed.
    int PositionOf(const LBItem* item) const;
    // The index in `items` (sorted by position) of the item at `pos`, -1 when absent.
    int FindByPosition(const std::vector<LBItem*>& items, int pos) const;
    // Where an item at `pos` goes in `items` to keep them sorted.
    int InsertPositionOf(const std::vector<LBItem*>& items, int pos) const;

protected:
    void OnEraseBkgnd(SRenderTarget& rt) override;
    void OnScaleChanged(int scale) override;

private:
    // The text an item is indexed and matched by.
    std::wstring IndexText(const std::wstring& text) const;
    // Positions equal to root indexes again, from `from` on.
    void Renumber(int from);
    // Shows `items` (in full-list order) and selects the remembered item among them.
    void Show(const std::vector<LBItem*>& items);
    LBPositionOf Positions() const;

    struct Entry {
        int pos = 0;
        std::wstring key; // the index text, kept so removal walks the same nodes
    };
    bool m_matchCase = false;
    SAutoRefPtr<ISkinObj> m_emptySkin;
    LBItem* m_remembered = nullptr;
    std::wstring m_lastSearch;
    LBMapNodePtr m_root = std::make_shared<LBMapNode>();
    LBMapNodePtr m_current = m_root;
    // The full list, owning its items, in the root's order.
    std::vector<LBItemPtr> m_all;
    std::unordered_map<const LBItem*, Entry> m_entries;
};

} // namespace SOUI
