#pragma once
// Scrolling a list view so that one of its items shows.

#include "soui/listview_locator.h"
#include "soui/panel.h"

namespace SOUI {

// A list view as scrolling to an item sees it: the panel that scrolls, the
// locator that places its items, and the room the list keeps above its items
// (a header; 0 for none).
struct SListViewScroll {
    SPanel* panel = nullptr;
    IListViewItemLocator* locator = nullptr;
    SLayoutSize top;
};

// Scrolls (vertically, or sideways) only when the item is not wholly in view:
// to the item's start with `alignToStart`, else just far enough that the item
// and its divider end the view. 1, or 0 for no list or a negative item.
int EnsureListItemVisible(const SListViewScroll& list, int item, bool vertical, bool alignToStart);

} // namespace SOUI
