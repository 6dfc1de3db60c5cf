// Where a menu level's items lie, and scrolling them when the window is
// shorter than the items (a menu taller than the work area).
#include <algorithm>

#include "soui/menu_ex_wnd.h"

namespace SOUI {

CRect SMenuExPanel::ItemArea() const
{
    CRect area = GetClientRect();
    area.DeflateRect(GetPadding());
    return area;
}

CRect SMenuExPanel::ItemRect(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return CRect();
    const CRect area = ItemArea();
    int top = area.top - m_scroll;
    for (int i = 0; i < index; ++i)
        top += ItemHeight(m_items[i]);
    return CRect(area.left, top, area.right, top + ItemHeight(m_items[index]));
}

int SMenuExPanel::ItemFromPoint(CPoint pt) const
{
    // Items scrolled under the padding are out of reach.
    if (!ItemArea().PtInRect(pt))
        return -1;
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        if (ItemRect(i).PtInRect(pt))
            return i;
    return -1;
}

bool SMenuExPanel::SetScroll(int scroll)
{
    int total = 0;
    for (const SMenuItemData& item : m_items)
        total += ItemHeight(item);
    scroll = std::clamp(scroll, 0, std::max(0, total - static_cast<int>(ItemArea().Height())));
    if (scroll == m_scroll)
        return false;
    m_scroll = scroll;
    Invalidate();
    return true;
}

bool SMenuExPanel::ScrollBy(int dy) { return SetScroll(m_scroll + dy); }

void SMenuExPanel::EnsureVisible(int index)
{
    const CRect item = ItemRect(index);
    const CRect area = ItemArea();
    if (item.IsRectEmpty())
        return;
    if (item.top < area.top)
        SetScroll(m_scroll - (area.top - item.top));
    else if (item.bottom > area.bottom)
        SetScroll(m_scroll + (item.bottom - area.bottom));
}

} // namespace SOUI
