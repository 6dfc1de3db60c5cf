/*
 * Builds and searches the substring index. NodesOfKey walks all substrings of a key in one pass;
 * LBIndexAdd places an item at its sorted place in each node reached, using a binary search on
 * positionOf, and LBIndexRemove erases the item from those nodes. LBIndexWalk follows a search
 * text down from a node. Each list stays sorted only while the positions of its listed items keep
 * their order.
 */
#include "uikit/lb_map_node.h"

#include <algorithm>
#include <unordered_set>

namespace SOUI {

namespace {

// Every node that a substring of `key` reaches, each once; `create` adds missing ones.
std::vector<LBMapNode*> NodesOfKey(LBMapNode& root, const std::wstring& key, bool create)
{
    std::vector<LBMapNode*> reached;
    std::unordered_set<LBMapNode*> seen;
    // The nodes of the substrings that end at the character before, and the root.
    std::vector<LBMapNode*> active{&root};
    // For "aba": after 'a' the active nodes are {a, root}; after 'b' they are {ab, b, root}; after
    // 'a' they are {aba, ba, a, root}. Because "a" was already seen, reached ends as a, ab, b,
    // aba, ba.
    for (wchar_t c : key) {
        std::vector<LBMapNode*> next;
        for (LBMapNode* node : active) {
            auto it = node->children.find(c);
            if (it == node->children.end()) {
                if (!create)
                    continue;
                // Only adding creates nodes; removal skips missing children, so it never grows the
                // tree.
                it = node->children.emplace(c, std::make_shared<LBMapNode>()).first;
            }
            LBMapNode* child = it->second.get();
            next.push_back(child);
            // A text that repeats a substring reaches its node more than once.
            if (seen.insert(child).second)
                reached.push_back(child);
        }
        // The root is re-added so that a new substring can start at the next character.
        next.push_back(&root);
        active = std::move(next);
    }
    return reached;
}

} // namespace

int LBInsertPosition(const std::vector<LBItem*>& items, int pos, const LBPositionOf& positionOf)
{
    // lower_bound returns the first item whose position is not less than pos, so an item with an
    // equal position is inserted before the existing one.
    const auto it = std::lower_bound(items.begin(), items.end(), pos,
                                     [&](const LBItem* item, int p) { return positionOf(item) < p; });
    return static_cast<int>(it - items.begin());
}

int LBFindByPosition(const std::vector<LBItem*>& items, int pos, const LBPositionOf& positionOf)
{
    const int at = LBInsertPosition(items, pos, positionOf);
    // Returns -1 when pos lies past the end or the item found there has another position.
    return at < static_cast<int>(items.size()) && positionOf(items[at]) == pos ? at : -1;
}

void LBIndexAdd(LBMapNode& root, const std::wstring& key, LBItem* item, const LBPositionOf& positionOf)
{
    const int pos = positionOf(item);
    for (LBMapNode* node : NodesOfKey(root, key, true))
        node->items.insert(node->items.begin() + LBInsertPosition(node->items, pos, positionOf), item);
}

void LBIndexRemove(LBMapNode& root, const std::wstring& key, LBItem* item)
{
    // Every occurrence is erased; nodes left empty stay in the tree.
    for (LBMapNode* node : NodesOfKey(root, key, false))
        std::erase(node->items, item);
}

LBMapNodePtr LBIndexWalk(LBMapNodePtr from, const std::wstring& text)
{
    for (wchar_t c : text) {
        // A null start or a missing character yields null; an empty text returns the start node
        // unchanged.
        if (!from)
            return nullptr;
        auto it = from->children.find(c);
        from = it == from->children.end() ? nullptr : it->second;
    }
    return from;
}

} // namespace SOUI
