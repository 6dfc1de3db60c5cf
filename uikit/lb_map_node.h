#pragma once
// LBMapNode: one node of a search list's substring index. The node reached
// from the root by the characters of a text lists every item whose index
// text contains that text, in full-list order; the root lists them all.
// Each typed character of a search costs one child lookup.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "soui/controls/listbox.h"

namespace SOUI {

struct LBMapNode;
using LBMapNodePtr = std::shared_ptr<LBMapNode>;

struct LBMapNode {
    // Not owned; sorted by full-list position.
    std::vector<LBItem*> items;
    std::map<wchar_t, LBMapNodePtr> children;
};

// The full-list position of an item.
using LBPositionOf = std::function<int(const LBItem*)>;

// The index of the item at `pos` in `items` (sorted by position), -1 when absent.
int LBFindByPosition(const std::vector<LBItem*>& items, int pos, const LBPositionOf& positionOf);
// Where an item at `pos` goes in `items` to keep them sorted.
int LBInsertPosition(const std::vector<LBItem*>& items, int pos, const LBPositionOf& positionOf);

// Lists `item` under every substring of `key` (each node once), at its sorted place.
void LBIndexAdd(LBMapNode& root, const std::wstring& key, LBItem* item, const LBPositionOf& positionOf);
// Takes `item` out of every node that `key` reaches.
void LBIndexRemove(LBMapNode& root, const std::wstring& key, LBItem* item);
// The node reached from `from` by the characters of `text`, null when there is none.
LBMapNodePtr LBIndexWalk(LBMapNodePtr from, const std::wstring& text);

} // namespace SOUI
