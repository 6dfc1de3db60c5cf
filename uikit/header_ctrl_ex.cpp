/*
 * Hands attributes, column reading and divider drawing to the shared header look. When the header
 * stretches, each resize spreads the client width over the columns by their design widths.
 */
#include "uikit/header_ctrl_ex.h"

#include <algorithm>

namespace SOUI {

HRESULT SHeaderCtrlEx::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    if (auto hr = m_look.ApplyAttribute(*this, name, value))
        return *hr;
    return SHeaderCtrl::SetAttribute(name, value, loading);
}

bool SHeaderCtrlEx::CreateChildren(pugi::xml_node node)
{
    // Columns are read in pixels, with no per-item callback.
    return m_look.ReadColumns(*this, node, SLayoutSize::px, nullptr);
}

// Bypasses the kit header's cursor handling, so no resize pointer shows.
bool SHeaderCtrlEx::OnSetCursor(const CPoint& pt, CursorKind& shape) { return SWindow::OnSetCursor(pt, shape); }

void SHeaderCtrlEx::OnSize()
{
    if (!m_look.Stretches())
        return;
    const std::vector<int>& design = m_look.designWidths;
    const int n = std::min(static_cast<int>(design.size()), GetItemCount());
    long long sum = 0;
    for (int i = 0; i < n; ++i)
        sum += design[i];
    // The first column with a non-zero design width absorbs the truncation remainder; when all are
    // zero, column 0 does.
    int first = 0;
    while (first < n && design[first] == 0)
        ++first;
    if (first == n)
        first = 0;
    const long long width = GetClientRect().Width();
    long long left = width;
    // Every column but the first gets its share; the first takes what the
    // truncation left, so the columns fill the header exactly.
    for (int i = n - 1; i > first; --i) {
        if (design[i] == 0)
            continue;
        // With designs 100 and 200 on a 301 px header, column 1 gets 200*301/300 = 200 and column
        // 0 the remaining 101.
        const long long w = design[i] * width / sum;
        SetItemWidth(i, static_cast<int>(w));
        left -= w;
    }
    if (first < n)
        SetItemWidth(first, static_cast<int>(std::max(0LL, left)));
}

void SHeaderCtrlEx::DrawItem(SRenderTarget& rt, const CRect& rect, int index, int state)
{
    SHeaderCtrl::DrawItem(rt, m_look.DrawDividers(rt, *this, rect, index, state), index, state);
}

} // namespace SOUI
