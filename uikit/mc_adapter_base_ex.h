#pragma once
// SMcAdapterBaseEx: the base of the list view's adapters. It keeps the row
// selection of IMcAdapterEx and the observer list and reference count of the
// kit's adapter template; a derived adapter writes getCount, getView,
// GetColumnName and OnSwapItem.
//
// Rows that go away must leave the selection: notifyDataSetChanged drops the
// selected rows that are no longer below getCount, and an adapter that
// removes rows in the middle calls notifyRowsRemoved so that the rows after
// them keep their selection at their new index.

#include "uikit/mc_adapter_ex.h"

namespace SOUI {

class SMcAdapterBaseEx : public TObjRefImpl<LvAdatperImpl<IMcAdapterEx>> {
public:
    SMcAdapterBaseEx() = default;
    ~SMcAdapterBaseEx() override;

    void ToggleSel(int row) override;
    void SelectRange(int row) override;
    void ClearSel() override { m_sel.clear(); }
    void SetSingleSel(int row) override;
    bool IsSelected(int row) const override;
    void BeginSel(int row) override;
    void ExtendSel(int row) override;
    void OnSelEnd() override {}
    void SwapItem(int target) override;
    const SelList& GetSelList() const override { return m_sel; }

    // The rows changed: forgets selected rows past the end, then tells the observers.
    void notifyDataSetChanged();
    // Rows [first, first + count) were removed: they leave the selection, later
    // rows move up with their data; then the observers are told.
    void notifyRowsRemoved(int first, int count);

private:
    // Appends every row from `from` to `to`, counting up or down.
    void AppendWalk(int from, int to);

    SelList m_sel;
    int m_anchor = -1;
};

} // namespace SOUI
