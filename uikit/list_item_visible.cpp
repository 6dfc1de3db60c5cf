/*
 * Scrolls a list panel so that one item comes into view. The result is 0 when the panel or locator
 * is missing or the item is negative; otherwise it is 1, whether or not scrolling happened. The
 * visible extent excludes the top offset, and an item already fully inside it causes no scroll.
 * Otherwise the target is the item's start, or the position that puts its end and the divider at
 * the far edge; for example extent 100, offset 250, height 30 and divider 1 give 181.
 */
#include "uikit/list_item_visible.h"

#include <algorithm>

namespace SOUI {

int EnsureListItemVisible(const SListViewScroll& list, int item, bool vertical, bool alignToStart)
{
    if (list.panel == nullptr || list.locator == nullptr || item < 0)
        return 0;
    CRect client = list.panel->GetClientRect();
    client.top += list.top.toPixel(list.panel->GetScale());
    const int extent = vertical ? client.Height() : client.Width();
    const int pos = list.panel->GetScrollPos(vertical);
    const int offset = list.locator->Item2Position(item);
    const int height = list.locator->GetItemHeight(item);
    if (offset >= pos && offset + height <= pos + extent)
        return 1;
    const int target = alignToStart ? offset : std::max(0, offset + height + list.locator->GetDividerSize() - extent);
    // Through OnScroll, so that a derived list moves its content with the position.
    list.panel->OnScroll(vertical, SB_THUMBPOSITION, target);
    return 1;
}

} // namespace SOUI
