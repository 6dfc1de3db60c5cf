#pragma once
// IMcAdapterEx: what the multi-column list view ("mclistviewex") asks of its
// adapters beyond the kit's multi-column adapter: a row selection kept by
// the adapter. The view asks IsSelected when it lays out a row and tells the
// adapter what the user did (click, ctrl-click, shift-click, a marquee drag,
// dragging the selected rows); the adapter notifies its observers, and the
// view rebuilds its rows at the next paint.
//
// The selection list holds rows in the order they were added; it may hold -1,
// meaning "nothing selected, the gesture began on empty space".

#include <vector>

#include "soui/adapter.h"

namespace SOUI {

class IMcAdapterEx : public IMcAdapter {
public:
    using SelList = std::vector<int>;

    // Ctrl+click: removes the row when selected, appends it otherwise.
    virtual void ToggleSel(int row) = 0;
    // Shift+click: from the last row selected to `row`, in walking order.
    virtual void SelectRange(int row) = 0;
    virtual void ClearSel() = 0;
    // The view's current row changed: the selection is that row only.
    virtual void SetSingleSel(int row) = 0;
    virtual bool IsSelected(int row) const = 0;
    // A marquee starts on `row` (-1: on empty space).
    virtual void BeginSel(int row) = 0;
    // The marquee reaches `row`.
    virtual void ExtendSel(int row) = 0;
    // A shift-click, a ctrl-click or a marquee ended.
    virtual void OnSelEnd() = 0;
    // The selected rows were dropped before row `target` (count: after the last).
    virtual void SwapItem(int target) = 0;
    // Moves the selected rows before `target`; true when the rows changed.
    virtual bool OnSwapItem(int target, const SelList& selection) = 0;
    virtual const SelList& GetSelList() const = 0;
};

} // namespace SOUI
