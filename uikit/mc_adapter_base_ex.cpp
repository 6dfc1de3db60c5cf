/*
 * Keeps the row selection as an ordered list of row numbers, m_sel, plus a marquee anchor, and
 * answers the view's gestures by rewriting that list and then calling notifyDataSetInvalidated, so
 * the view rebuilds its rows at its next paint. Shift-clicks and marquees replace the list with a
 * walk from a start row to the target row, so it keeps walking order. notifyDataSetChanged and
 * notifyRowsRemoved bring the list and the anchor in line with the rows before telling observers.
 */
#include "uikit/mc_adapter_base_ex.h"

#include <algorithm>

namespace SOUI {

SMcAdapterBaseEx::~SMcAdapterBaseEx() { m_sel.clear(); }

void SMcAdapterBaseEx::AppendWalk(int from, int to)
{
    // From 5 to 2 appends 5, 4, 3, 2; equal ends append one row.
    const int step = from <= to ? 1 : -1;
    for (int r = from;; r += step) {
        m_sel.push_back(r);
        if (r == to)
            break;
    }
}

void SMcAdapterBaseEx::ToggleSel(int row)
{
    auto it = std::find(m_sel.begin(), m_sel.end(), row);
    if (it != m_sel.end())
        m_sel.erase(it);
    else
        m_sel.push_back(row);
}

void SMcAdapterBaseEx::SelectRange(int row)
{
    if (m_sel.empty())
        return;
    // The range starts from the row added last: with [3, 7] selected, a shift-click on 4 gives [7,
    // 6, 5, 4].
    const int last = m_sel.back();
    m_sel.clear();
    AppendWalk(last, row);
    notifyDataSetInvalidated();
}

void SMcAdapterBaseEx::SetSingleSel(int row)
{
    m_sel.assign(1, row);
    notifyDataSetInvalidated();
}

bool SMcAdapterBaseEx::IsSelected(int row) const { return std::find(m_sel.begin(), m_sel.end(), row) != m_sel.end(); }

void SMcAdapterBaseEx::BeginSel(int row)
{
    m_anchor = row;
    m_sel.assign(1, row);
    notifyDataSetInvalidated();
}

void SMcAdapterBaseEx::ExtendSel(int row)
{
    // An empty list means no marquee began (or its rows were removed): there
    // is no head to extend from.
    if (row == -1 || m_sel.empty())
        return;
    // With 10 rows, a marquee begun on empty space that reaches row 9 or beyond just records that
    // row; reaching row 6 gives [9, 8, 7, 6].
    if (m_sel.front() == -1) {
        // Begun on empty space (below the rows): the last row stands in for it.
        const int last = getCount() - 1;
        if (row >= last) {
            m_sel.front() = row;
            notifyDataSetInvalidated();
            return;
        }
        m_sel.front() = last;
    }
    const int start = m_anchor != -1 ? m_anchor : m_sel.front();
    m_sel.clear();
    AppendWalk(start, row);
    notifyDataSetInvalidated();
}

void SMcAdapterBaseEx::SwapItem(int target)
{
    if (target == -1 || IsSelected(target))
        return;
    if (OnSwapItem(target, m_sel))
        notifyDataSetInvalidated();
}

void SMcAdapterBaseEx::notifyDataSetChanged()
{
    const int count = getCount();
    // The -1 entry marking a gesture on empty space is not a row and stays.
    std::erase_if(m_sel, [count](int r) { return r != -1 && r >= count; });
    if (m_anchor >= count)
        m_anchor = -1;
    LvAdatperImpl<IMcAdapterEx>::notifyDataSetChanged();
}

void SMcAdapterBaseEx::notifyRowsRemoved(int first, int count)
{
    if (first >= 0 && count > 0) {
        // With first 2 and count 3, rows 2 to 4 are marked -2 and dropped, and row 6 becomes 3.
        auto shift = [first, count](int& r) {
            if (r >= first + count)
                r -= count;
            else if (r >= first)
                r = -2; // removed
        };
        for (int& r : m_sel)
            shift(r);
        std::erase(m_sel, -2);
        shift(m_anchor);
        if (m_anchor == -2)
            m_anchor = -1;
    }
    notifyDataSetChanged();
}

} // namespace SOUI
