// The row locator for rows of their own heights.
#include "soui/listview_locator.h"

#include <algorithm>
#include <climits>

namespace SOUI {

SListViewItemLocatorFlex::SListViewItemLocatorFlex(const SLayoutSize& defHeight, const SLayoutSize& dividerSize)
    : SListViewItemLocatorBase(dividerSize), m_defHeight(defHeight)
{
}

void SListViewItemLocatorFlex::OnDataSetChanged()
{
    // Every row becomes unmeasured (-1) and all tops are marked stale.
    m_heights.assign(static_cast<size_t>(Count()), -1);
    m_staleFrom = 0;
}

void SListViewItemLocatorFlex::SetScale(int scale)
{
    const int old = m_scale;
    SListViewItemLocatorBase::SetScale(scale);
    if (m_scale != old)
        OnDataSetChanged(); // heights were measured at the old scale
}

// Rows that are unmeasured or out of range report the default height.
int SListViewItemLocatorFlex::GetItemHeight(int item) const
{
    if (item >= 0 && static_cast<size_t>(item) < m_heights.size() && m_heights[item] >= 0)
        return m_heights[item];
    return DefaultHeight();
}

void SListViewItemLocatorFlex::SetItemHeight(int item, int height)
{
    if (item < 0 || item >= Count())
        return;
    if (m_heights.size() < static_cast<size_t>(Count()))
        m_heights.resize(static_cast<size_t>(Count()), -1);
    // Any negative height means the row is unmeasured again.
    const int value = height < 0 ? -1 : height;
    if (m_heights[item] == value)
        return;
    m_heights[item] = value;
    // Tops from this row onward are recomputed on the next query; earlier tops do not depend on
    // this row's height.
    m_staleFrom = std::min(m_staleFrom, static_cast<size_t>(item));
}

void SListViewItemLocatorFlex::UpdateTops()
{
    const size_t count = static_cast<size_t>(Count());
    if (m_heights.size() != count) {
        // The rows changed without a notice: keep what still has a row.
        m_heights.resize(count, -1);
        m_staleFrom = std::min(m_staleFrom, count);
    }
    // m_tops[i] is the top of row i, and the extra last slot holds the end of the final row plus
    // one divider.
    if (m_tops.size() != count + 1) {
        m_tops.resize(count + 1);
        m_staleFrom = 0;
    }
    const int divider = GetDividerSize();
    m_tops[0] = 0;
    // m_tops[0] is always 0, so recomputation starts at 1 or at the first stale row. For example,
    // heights 10 and 20 with a divider of 2 give tops 0, 12 and 34.
    for (size_t i = std::max<size_t>(m_staleFrom, 1); i <= count; ++i)
        m_tops[i] = m_tops[i - 1] + GetItemHeight(static_cast<int>(i - 1)) + divider;
    // count + 1 marks every top as current.
    m_staleFrom = count + 1;
}

int SListViewItemLocatorFlex::GetTotalHeight()
{
    UpdateTops();
    const size_t count = m_heights.size();
    if (count == 0)
        return 0;
    // The trailing divider is removed: with tops 0, 12 and 34 and a divider of 2, the total is 32.
    return static_cast<int>(std::min<long long>(INT_MAX, m_tops[count] - GetDividerSize()));
}

int SListViewItemLocatorFlex::Item2Position(int item)
{
    UpdateTops();
    const long long count = static_cast<long long>(m_heights.size());
    if (item <= 0)
        return 0;
    if (item <= count)
        return static_cast<int>(std::min<long long>(INT_MAX, m_tops[item]));
    // Past the end: rows of the default height follow.
    const long long top = m_tops[count] + (item - count) * static_cast<long long>(DefaultHeight() + GetDividerSize());
    return static_cast<int>(std::min<long long>(INT_MAX, top));
}

int SListViewItemLocatorFlex::Position2Item(int position)
{
    if (position < 0 || position >= GetTotalHeight())
        return -1;
    // The last row whose top is at or above the position.
    const auto it = std::upper_bound(m_tops.begin(), m_tops.end(), static_cast<long long>(position));
    return static_cast<int>(it - m_tops.begin()) - 1;
}

// Based on the default height, because measured heights vary from row to row.
int SListViewItemLocatorFlex::GetScrollLineSize() const { return DefaultHeight() + GetDividerSize(); }

} // namespace SOUI
