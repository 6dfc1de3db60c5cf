#pragma once
// Row locators of list views: where each row of a list starts and how high
// it is, so that a view can find the rows of a scroll position without
// building them. Positions are pixels from the top of the first row; a
// divider of `dividerSize` follows every row, and the gap under a row counts
// as part of that row. The last row's divider is not part of the total height.
//
// SListViewItemLocatorFix: every row has the same height.
// SListViewItemLocatorFlex: rows start at a default height; the view stores
// each row's measured height, and the locator forgets them all when the data
// changes or the scale changes.

#include <algorithm>
#include <vector>

#include "soui/ref.h"
#include "soui/values.h"

namespace SOUI {

// What a locator needs of a list's data: the number of rows.
class ILvCountSource {
public:
    virtual int getCount() = 0;

protected:
    ~ILvCountSource() = default;
};

class IListViewItemLocator : public IObjRef {
public:
    // The rows' source; not owned (null: no rows).
    virtual void SetAdapter(ILvCountSource* adapter) = 0;
    // The rows changed: heights measured so far no longer hold.
    virtual void OnDataSetChanged() = 0;
    virtual bool IsFixHeight() const = 0;
    virtual int GetItemHeight(int item) const = 0;
    // Stores a measured height (variable heights only).
    virtual void SetItemHeight(int item, int height) = 0;
    virtual int GetTotalHeight() = 0;
    // The top of a row; rows past the end continue the pattern.
    virtual int Item2Position(int item) = 0;
    // The row at a position, its divider included; -1 before the first row or past the end.
    virtual int Position2Item(int position) = 0;
    virtual int GetScrollLineSize() const = 0;
    virtual int GetDividerSize() const = 0;
    virtual void SetScale(int scale) = 0;
    virtual int GetScale() const = 0;

protected:
    ~IListViewItemLocator() override = default;
};

// Shared by both locators: adapter, scale and divider.
class SListViewItemLocatorBase : public TObjRefImpl<IListViewItemLocator> {
public:
    void SetAdapter(ILvCountSource* adapter) override;
    int GetDividerSize() const override { return std::max(0, m_dividerSize.toPixel(m_scale)); }
    void SetScale(int scale) override;
    int GetScale() const override { return m_scale; }

protected:
    explicit SListViewItemLocatorBase(const SLayoutSize& dividerSize) : m_dividerSize(dividerSize) {}
    int Count() const { return m_adapter != nullptr ? std::max(0, m_adapter->getCount()) : 0; }

    ILvCountSource* m_adapter = nullptr;
    SLayoutSize m_dividerSize;
    int m_scale = 100;
};

class SListViewItemLocatorFix : public SListViewItemLocatorBase {
public:
    SListViewItemLocatorFix(const SLayoutSize& itemHeight, const SLayoutSize& dividerSize);

    void OnDataSetChanged() override {}
    bool IsFixHeight() const override { return true; }
    int GetItemHeight(int item) const override;
    // Rows keep the fixed height.
    void SetItemHeight(int, int) override {}
    int GetTotalHeight() override;
    int Item2Position(int item) override;
    int Position2Item(int position) override;
    int GetScrollLineSize() const override;

private:
    int RowHeight() const { return std::max(1, m_itemHeight.toPixel(m_scale)); }

    SLayoutSize m_itemHeight;
};

class SListViewItemLocatorFlex : public SListViewItemLocatorBase {
public:
    SListViewItemLocatorFlex(const SLayoutSize& defHeight, const SLayoutSize& dividerSize);

    void OnDataSetChanged() override;
    void SetScale(int scale) override;
    bool IsFixHeight() const override { return false; }
    int GetItemHeight(int item) const override;
    // Negative heights forget the row's height.
    void SetItemHeight(int item, int height) override;
    int GetTotalHeight() override;
    int Item2Position(int item) override;
    int Position2Item(int position) override;
    int GetScrollLineSize() const override;

private:
    int DefaultHeight() const { return std::max(1, m_defHeight.toPixel(m_scale)); }
    // Brings the row tops up to date for the current row count.
    void UpdateTops();

    SLayoutSize m_defHeight;
    // Measured heights, -1 where a row has none.
    std::vector<int> m_heights;
    // m_tops[i] is the top of row i; m_tops[count] is past the last divider.
    std::vector<long long> m_tops;
    // Tops from this row on are stale.
    size_t m_staleFrom = 0;
};

} // namespace SOUI
