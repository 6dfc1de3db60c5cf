// The fixed-height row locator and what both locators share.
#include "soui/listview_locator.h"

#include <algorithm>
#include <climits>

namespace SOUI {

namespace {

// Products are computed in long long and clamped, so very long lists saturate at INT_MAX rather
// than wrapping.
int ClampToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

} // namespace

void SListViewItemLocatorBase::SetAdapter(ILvCountSource* adapter)
{
    m_adapter = adapter;
    // Cached row data is reset whenever the adapter is replaced.
    OnDataSetChanged();
}

void SListViewItemLocatorBase::SetScale(int scale)
{
    // A non-positive scale is ignored.
    if (scale > 0)
        m_scale = scale;
}

SListViewItemLocatorFix::SListViewItemLocatorFix(const SLayoutSize& itemHeight, const SLayoutSize& dividerSize)
    : SListViewItemLocatorBase(dividerSize), m_itemHeight(itemHeight)
{
}

int SListViewItemLocatorFix::GetItemHeight(int) const { return RowHeight(); }

int SListViewItemLocatorFix::GetTotalHeight()
{
    const long long count = Count();
    if (count == 0)
        return 0;
    // Dividers sit only between rows. For example, 3 rows of 20 with a divider of 1 give 3*21-1 =
    // 62.
    return ClampToInt(count * (RowHeight() + GetDividerSize()) - GetDividerSize());
}

int SListViewItemLocatorFix::Item2Position(int item)
{
    return ClampToInt(static_cast<long long>(std::max(0, item)) * (RowHeight() + GetDividerSize()));
}

int SListViewItemLocatorFix::Position2Item(int position)
{
    if (position < 0 || position >= GetTotalHeight())
        return -1;
    // A position on a divider belongs to the row above it. With rows of 20 and a divider of 1,
    // position 20 gives row 0 and position 21 gives row 1.
    return position / (RowHeight() + GetDividerSize());
}

int SListViewItemLocatorFix::GetScrollLineSize() const { return RowHeight() + GetDividerSize(); }

} // namespace SOUI
