/*
 * Keeps each item in two lists: m_all, the full list that owns every item in full-list position
 * order, and the base list box's shown array m_items, which holds only what the current search
 * matched. Each item has an Entry in m_entries with its position and its index text, and
 * LBIndexAdd and LBIndexRemove keep the substring index under m_root in step; its nodes hold items
 * sorted by those positions. Search walks that index, and Show rebuilds the shown array from the
 * node reached. InsertItem and DeleteString change the shown array through SListBoxEx, then m_all
 * and the root's items, and renumber positions after each such change.
 */
#include "uikit/list_search.h"

#include <cwctype>

#include "soui/controls/basic_controls.h"
#include "uikit/skin_state.h"
#include "uikit/uikit_events.h"

namespace SOUI {

SListSearch::SListSearch()
{
    m_hotTrack = true;
    RegisterEventName(EventCBSerachResult::EventID, EventCBSerachResult::EventName);
}

HRESULT SListSearch::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    using L = SListSearch;
    using V = const std::wstring&;
    // Names not in this table, and names the table does not apply, go on to SListBoxEx.
    static const AttrTable<SListSearch> table = {
        {L"MatchUpperLower", [](L& l, V v, bool) { return SetBoolAttr(l.m_matchCase, v, S_FALSE); }},
        {L"SearchEmptyBkgSkin", [](L& l, V v, bool) { return SetSkinAttr(l, l.m_emptySkin, v); }},
    };
    if (auto hr = table.Apply(*this, name, value, loading))
        return *hr;
    return SListBoxEx::SetAttribute(name, value, loading);
}

// Both item texts and searched texts pass through here, so they compare alike: without case
// matching, each wchar_t is upper-cased alone with towupper, and "abc" and "ABC" both give "ABC".
std::wstring SListSearch::IndexText(const std::wstring& text) const
{
    if (m_matchCase)
        return text;
    std::wstring upper = text;
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(std::towupper(c));
    return upper;
}

// The LB helpers order and find items by these positions; the callback captures this, so it is
// only good while the list lives.
LBPositionOf SListSearch::Positions() const
{
    return [this](const LBItem* item) { return PositionOf(item); };
}

int SListSearch::PositionOf(const LBItem* item) const
{
    auto it = m_entries.find(item);
    // An item without an Entry (never inserted, or already deleted) has no position.
    return it == m_entries.end() ? -1 : it->second.pos;
}

int SListSearch::FindByPosition(const std::vector<LBItem*>& items, int pos) const
{
    return LBFindByPosition(items, pos, Positions());
}

int SListSearch::InsertPositionOf(const std::vector<LBItem*>& items, int pos) const
{
    return LBInsertPosition(items, pos, Positions());
}

int SListSearch::GetItemPosition(int index) const
{
    const LBItem* item = GetItem(index);
    return item != nullptr ? PositionOf(item) : -1;
}

int SListSearch::GetRememberedPosition() const { return m_remembered != nullptr ? PositionOf(m_remembered) : -1; }

// An insert or erase at `from` leaves earlier positions alone, so only the tail is rewritten:
// inserting at 2 into five items renumbers the six items from 2 to 5.
void SListSearch::Renumber(int from)
{
    for (int i = std::max(0, from); i < static_cast<int>(m_all.size()); ++i)
        m_entries[m_all[i].get()].pos = i;
}

int SListSearch::InsertItem(int index, LBItemPtr item)
{
    if (!item)
        return -1;
    int pos = 0;
    if (index >= 0 && index < GetCount()) {
        // The new item takes the full-list position of the shown item, which moves one place down.
        pos = GetItemPosition(index); // takes the place of the item shown there
    } else {
        index = GetCount();
        // Appending goes right after the last shown item, not after the full list: with A B C D
        // and only B shown, the new item gets position 2, between B and C.
        pos = GetCount() > 0 ? GetItemPosition(GetCount() - 1) + 1 : 0;
    }
    LBItem* raw = item.get();
    index = SListBoxEx::InsertItem(index, item); // the shown array, selection, hover, view
    // Item lists must be updated before Renumber, which reads m_all to give each item its index
    // there.
    m_all.insert(m_all.begin() + pos, std::move(item));
    m_root->items.insert(m_root->items.begin() + pos, raw);
    // Positions first, so that every node keeps its items in full-list order.
    Renumber(pos);
    // Renumber has already created this Entry and set its position; only the key is left to fill.
    Entry& entry = m_entries[raw];
    entry.key = IndexText(raw->shown);
    LBIndexAdd(*m_root, entry.key, raw, Positions());
    return index;
}

bool SListSearch::DeleteString(int index)
{
    LBItem* item = GetItem(index);
    if (item == nullptr)
        return false;
    auto entry = m_entries.find(item);
    if (entry != m_entries.end()) {
        const int pos = entry->second.pos;
        // The key stored at insertion is used, so removal walks the same index nodes the item was
        // added to.
        LBIndexRemove(*m_root, entry->second.key, item);
        m_root->items.erase(m_root->items.begin() + pos);
        m_entries.erase(entry);
        if (m_remembered == item)
            m_remembered = nullptr;        // it would point at a deleted item
        const LBItemPtr keep = m_all[pos]; // alive until the shown array lets go
        m_all.erase(m_all.begin() + pos);
        // Items after the erased one move up by one; their positions must follow before any index
        // lookup.
        Renumber(pos);
        return SListBoxEx::DeleteString(index);
    }
    // An item with no Entry is only in the shown array, so only the base list forgets it.
    return SListBoxEx::DeleteString(index);
}

void SListSearch::DeleteAll()
{
    SListBoxEx::DeleteAll();
    m_root->items.clear();
    m_root->children.clear();
    m_all.clear();
    m_entries.clear();
    // A later search starts from the new index, and nothing deleted is remembered.
    m_current = m_root;
    m_lastSearch.clear();
    m_remembered = nullptr;
    // After the base cleared the items, this clears a leftover selection and the remembered item;
    // it does nothing when nothing was selected.
    SetCurSel(-1);
}

void SListSearch::Show(const std::vector<LBItem*>& items)
{
    m_items.clear();
    m_items.reserve(items.size());
    for (LBItem* item : items)
        m_items.push_back(m_all[PositionOf(item)]);
    // The remembered item stays remembered when the new items do not include it; only the
    // selection is cleared then.
    m_curSel = m_remembered != nullptr ? FindByPosition(items, PositionOf(m_remembered)) : -1;
    m_hover = -1;
}

void SListSearch::Search(const std::wstring& text)
{
    if (text.empty()) {
        Show(m_root->items);
        m_current = m_root;
        m_lastSearch.clear();
    } else {
        const std::wstring key = IndexText(text);
        LBMapNodePtr reached;
        // A text that extends the last one walks only the added characters from the node already
        // reached: after "AB", "ABC" walks just "C". When the last search found nothing, m_current
        // is null and so is this result.
        if (key.starts_with(m_lastSearch))
            reached = m_current ? LBIndexWalk(m_current, key.substr(m_lastSearch.size())) : nullptr;
        else
            reached = LBIndexWalk(m_root, key);
        if (reached) {
            Show(reached->items);
        } else {
            m_items.clear();
            m_curSel = m_hover = -1;
        }
        // A null node here makes every longer text typed next find nothing without walking.
        m_current = reached;
        m_lastSearch = key;
    }
    UpdateViewHeight();
    Invalidate();
    EventCBSerachResult evt(this);
    // The count is that of the shown items, not the full list.
    evt.nCount = GetCount();
    FireEvent(evt);
}

void SListSearch::SetSelectedItem(int index)
{
    LBItem* item = GetItem(index);
    if (item == nullptr) {
        m_curSel = -1;
        m_remembered = nullptr;
        return;
    }
    m_curSel = index;
    m_remembered = item;
    // The owner hears of the change when there is one, else the list itself fires the event.
    SWindow* target = GetOwner() != nullptr ? GetOwner() : this;
    EventCBSeSelChange evt(target);
    // The event carries the item's full-list position, which stays valid whatever is shown.
    evt.nIndex = PositionOf(item);
    target->FireEvent(evt);
}

bool SListSearch::SetCurSel(int index)
{
    // Indexes count shown items, so one past them fails; any negative index means no selection.
    if (index >= GetCount())
        return false;
    if (index < 0)
        index = -1;
    if (index == m_curSel)
        return false;
    const int old = m_curSel;
    SetSelectedItem(index);
    if (IsVisible(true)) {
        // Both the row losing the selection and the row gaining it are redrawn; RedrawItem is also
        // called with -1.
        RedrawItem(old);
        RedrawItem(index);
    }
    if (index >= 0)
        EnsureVisible(index);
    return true;
}

void SListSearch::OnEraseBkgnd(SRenderTarget& rt)
{
    // The empty skin replaces the usual background only while no item is shown.
    if (GetCount() == 0 && m_emptySkin) {
        m_emptySkin->Draw(rt, GetClientRect(), BkgndSkinState(m_state, *m_emptySkin));
        return;
    }
    SListBoxEx::OnEraseBkgnd(rt);
}

void SListSearch::OnScaleChanged(int scale)
{
    RescaleSkin(*this, m_emptySkin);
    SListBoxEx::OnScaleChanged(scale);
}

} // namespace SOUI
