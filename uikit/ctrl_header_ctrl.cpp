/*
 * Reads the header's columns from XML together with one "weight" per item, and keeps each column's
 * design width in the look. On a resize or a scale change it shares the header's spare width among
 * the weighted columns in proportion to their weights. SetDesignWidth changes one design width and
 * applies it at once. Attributes go first to the look, then to "weightex", then to the kit header.
 */
#include "uikit/ctrl_header_ctrl.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "soui/controls/basic_controls.h"

namespace SOUI {

HRESULT SCtrlHeaderCtrl::SetAttribute(const std::wstring& name, const std::wstring& value, bool loading)
{
    // A result with a value means the look took the attribute; its HRESULT is returned as it is.
    if (auto hr = m_look.ApplyAttribute(*this, name, value))
        return *hr;
    if (ToLower(name) == L"weightex") {
        m_weightEx = ParseBool(value);
        return S_FALSE;
    }
    return SHeaderCtrl::SetAttribute(name, value, loading);
}

bool SCtrlHeaderCtrl::CreateChildren(pugi::xml_node node)
{
    // Each column item the look reads pushes its "weight" (0 when absent) onto m_weights, in the
    // order the items are read.
    return m_look.ReadColumns(*this, node, GetDefaultLayoutUnit(),
                              [this](pugi::xml_node item) { m_weights.push_back(item.attribute("weight").as_int(0)); });
}

// Calls SWindow's cursor handling directly, so SHeaderCtrl's own cursor handling is skipped.
bool SCtrlHeaderCtrl::OnSetCursor(const CPoint& pt, CursorKind& shape) { return SWindow::OnSetCursor(pt, shape); }

bool SCtrlHeaderCtrl::SetDesignWidth(int index, int width)
{
    std::vector<int>& design = m_look.designWidths;
    const long long sum = std::accumulate(design.begin(), design.end(), 0LL);
    // The width may not exceed the sum of all the current design widths; with design {100, 200}, a
    // width from 0 to 300 is accepted.
    if (index < 0 || width < 0 || index >= static_cast<int>(design.size()) || width > sum)
        return false;
    design[index] = width;
    return SetItemWidth(index, SLayoutSize{static_cast<float>(width), GetDefaultLayoutUnit()});
}

bool SCtrlHeaderCtrl::SetDesignWidthByText(const std::wstring& text, int width)
{
    // Searches from the last column down, so with duplicate titles the last match wins.
    for (int i = GetItemCount() - 1; i >= 0; --i)
        if (GetItemText(i) == text)
            return SetDesignWidth(i, width);
    return false;
}

void SCtrlHeaderCtrl::OnSize()
{
    if (m_look.Stretches())
        ApplyWeights();
}

void SCtrlHeaderCtrl::OnScaleChanged(int scale)
{
    SHeaderCtrl::OnScaleChanged(scale);
    RescaleSkin(*this, m_look.dividerSkin);
    if (m_look.Stretches())
        ApplyWeights();
}

void SCtrlHeaderCtrl::ApplyWeights()
{
    const std::vector<int>& design = m_look.designWidths;
    // Taking the smallest of the three counts keeps every index valid when the XML gave fewer
    // weights than there are items.
    const int n = std::min({static_cast<int>(design.size()), static_cast<int>(m_weights.size()), GetItemCount()});
    const long long sum = std::accumulate(design.begin(), design.begin() + n, 0LL);
    const long long weights = std::accumulate(m_weights.begin(), m_weights.begin() + n, 0LL);
    const int scale = std::max(1, GetScale());
    // The spare width in layout units: what the columns are given in.
    const long long spare = static_cast<long long>(std::trunc(GetClientRect().Width() * 100.0 / scale)) - sum;
    int first = 0;
    while (first < n && m_weights[first] == 0)
        ++first;
    // Weights that cancel out (negative ones in the XML) share nothing.
    if (first == n || weights == 0)
        return;
    auto setWidth = [this](int i, long long units) {
        // A column cannot be narrower than nothing.
        SetItemWidth(i, SLayoutSize{static_cast<float>(std::max(0LL, units)), GetDefaultLayoutUnit()});
    };
    long long left = spare;
    // Every weighted column after the first gets weight*spare/weights, rounded toward zero. The
    // first weighted column takes what is left, so the shares add up exactly to the spare: with
    // weights {1, 2} and a spare of 100, the second column gets 66 and the first gets 34.
    for (int i = n - 1; i > first; --i) {
        if (m_weights[i] == 0)
            continue;
        const long long share = m_weights[i] * spare / weights;
        setWidth(i, design[i] + share);
        left -= share;
    }
    // Only the first column's remainder is clamped; the later weighted columns still shrink when
    // the spare is negative.
    if (m_weightEx && left < 0)
        left = 0;
    setWidth(first, design[first] + left);
}

void SCtrlHeaderCtrl::DrawItem(SRenderTarget& rt, const CRect& rect, int index, int state)
{
    // DrawDividers draws the dividers and returns the rectangle that the base then uses to draw
    // the item.
    SHeaderCtrl::DrawItem(rt, m_look.DrawDividers(rt, *this, rect, index, state), index, state);
}

} // namespace SOUI
