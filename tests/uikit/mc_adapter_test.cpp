// The adapter's row selection: what each gesture operation leaves in the
// selection list and how often the observers hear of it; rows that go away
// leave the selection.

#include <functional>

#include "list_fixture.h"

using namespace SOUI;

namespace {

// Each SelCase row builds a fresh FakeRows with the given row count, registers a CountingObserver,
// runs its act on the adapter, then compares GetSelList, order included, with selection, and the
// observer's invalidated count with notifications. The later tests check the -1 marker through
// IsSelected, and check that SwapItem reaches the adapter only for a row outside the selection.
struct SelCase {
    const char* name;
    int rows;
    std::function<void(FakeRows&)> act;
    // Expected GetSelList contents in order: a range or marquee lists rows from its anchor toward
    // its end row, so ToggleSel(5) then SelectRange(2) yields 5, 4, 3, 2.
    std::vector<int> selection;
    // Expected invalidations over the whole act; the toggling case shows that ToggleSel alone
    // raises none.
    int notifications;
};

} // namespace

TEST(McAdapterSelection, OperationsLeaveTheListInWalkingOrder)
{
    const SelCase cases[] = {
        {"range on an empty selection does nothing", 10, [](FakeRows& a) { a.SelectRange(3); }, {}, 0},
        {"range walks down from the last row selected",
         10,
         [](FakeRows& a) {
             a.ToggleSel(5);
             a.SelectRange(2);
         },
         {5, 4, 3, 2},
         1},
        {"range walks up",
         10,
         [](FakeRows& a) {
             a.ToggleSel(1);
             a.SelectRange(3);
         },
         {1, 2, 3},
         1},
        {"a marquee from empty space takes the last row as its start",
         10,
         [](FakeRows& a) {
             a.BeginSel(-1);
             // With -1 as the start the walk begins at the last row, 9, so extending to 6 gives 9,
             // 8, 7, 6; begin and extend are heard once each.
             a.ExtendSel(6);
         },
         {9, 8, 7, 6},
         2},
        {"a marquee from empty space to the last row selects it alone",
         10,
         [](FakeRows& a) {
             a.BeginSel(-1);
             a.ExtendSel(9);
         },
         {9},
         2},
        {"a marquee from a row walks from its anchor either way",
         10,
         [](FakeRows& a) {
             a.BeginSel(4);
             a.ExtendSel(7);
             // Each extend replaces the previous span: after reaching 7, extending to 2 keeps only
             // 4, 3, 2 from anchor 4.
             a.ExtendSel(2);
         },
         {4, 3, 2},
         3},
        {"extending with no gesture begun is safe and does nothing", 10, [](FakeRows& a) { a.ExtendSel(3); }, {}, 0},
        {"extending after the selection was cleared does nothing",
         10,
         [](FakeRows& a) {
             a.BeginSel(2);
             a.ClearSel();
             // ClearSel also drops the anchor, so the later extend has nothing to walk from.
             a.ExtendSel(5);
         },
         {},
         1},
        {"extending to no row does nothing",
         10,
         [](FakeRows& a) {
             a.BeginSel(2);
             // A -1 end leaves row 2, selected by BeginSel, in place.
             a.ExtendSel(-1);
         },
         {2},
         1},
        {"toggling twice leaves the list as it was, silently",
         10,
         [](FakeRows& a) {
             a.ToggleSel(1);
             a.ToggleSel(4);
             a.ToggleSel(4);
         },
         {1},
         0},
        {"a single selection may be nothing", 10, [](FakeRows& a) { a.SetSingleSel(-1); }, {-1}, 1},
        {"shrinking rows drop the selected rows past the end",
         10,
         [](FakeRows& a) {
             a.ToggleSel(2);
             a.ToggleSel(8);
             a.ToggleSel(9);
             a.count = 5;
             // With count cut from 10 to 5, indices 8 and 9 are past the end and leave; row 2
             // stays, and the observer hears nothing.
             a.notifyDataSetChanged();
         },
         {2},
         0},
        {"removed rows leave the selection and later rows move up",
         10,
         [](FakeRows& a) {
             a.ToggleSel(1);
             a.ToggleSel(3);
             a.ToggleSel(7);
             a.count = 8;
             // Removing 2 rows at index 2 takes rows 2 and 3: selected row 3 leaves, row 1 lies
             // before the cut, and row 7 moves up by 2 to 5.
             a.notifyRowsRemoved(2, 2);
         },
         {1, 5},
         0},
        {"the empty-space marker survives a data change",
         10,
         [](FakeRows& a) {
             a.BeginSel(-1);
             a.count = 0;
             // The -1 marker is kept even with no rows left.
             a.notifyDataSetChanged();
         },
         {-1},
         1},
    };
    for (const SelCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = AdoptRef(new FakeRows(c.rows));
        auto observer = AdoptRef(new CountingObserver);
        // Registered after construction, so only what act does is counted.
        rows->registerDataSetObserver(observer);
        c.act(*rows);
        EXPECT_EQ(rows->GetSelList(), c.selection);
        EXPECT_EQ(observer->invalidated, c.notifications);
        rows->unregisterDataSetObserver(observer);
    }
}

TEST(McAdapterSelection, MarkerOfEmptySpaceCountsAsSelected)
{
    auto rows = AdoptRef(new FakeRows(3));
    rows->BeginSel(-1);
    EXPECT_TRUE(rows->IsSelected(-1));
    rows->SetSingleSel(1);
    // Choosing a real row as the single selection drops the marker.
    EXPECT_FALSE(rows->IsSelected(-1));
    rows->SetSingleSel(-1);
    EXPECT_TRUE(rows->IsSelected(-1));
}

TEST(McAdapterSelection, SwappingAsksTheAdapterOnlyForAnUnselectedTarget)
{
    auto rows = AdoptRef(new FakeRows(6));
    auto observer = AdoptRef(new CountingObserver);
    rows->ToggleSel(2);
    // Registered after the toggle, so only the swap attempts are counted.
    rows->registerDataSetObserver(observer);
    rows->SwapItem(-1);
    // Row 2 is the selected row being moved, so dropping on it does not reach the adapter.
    rows->SwapItem(2);
    EXPECT_TRUE(rows->swaps.empty()) << "no row to drop on, or a drop on the rows being moved";
    EXPECT_EQ(observer->invalidated, 0);
    rows->SwapItem(5);
    EXPECT_EQ(rows->swaps, std::vector<int>{5});
    EXPECT_EQ(observer->invalidated, 1) << "the adapter moved the rows";
    rows->unregisterDataSetObserver(observer);
}
