// Mouse gestures of the list view: clicks with shift and control, the
// marquee with its automatic scrolling, and dragging selected rows.

#include "list_fixture.h"

using namespace SOUI;

namespace {

using Events = std::vector<std::wstring>;

// Drives the multi-column list view with synthesized mouse messages and checks what they leave in
// the adapter's selection, the current row, the changing and changed events, and the swap
// requests. The fixture's helpers turn a point into button-down, button-up and left-button moves,
// and Click paints afterwards so panel states can be read. Time-dependent behaviour, marquee
// auto-scroll and the difference between a quick press and a drag, is driven through the backend's
// clock with Advance.
class GestureTest : public ListViewTest {
protected:
    void Press(CPoint pt, WPARAM keys = 0) { Mouse(WM_LBUTTONDOWN, pt, keys); }
    void Release(CPoint pt, WPARAM keys = 0) { Mouse(WM_LBUTTONUP, pt, keys); }
    // Paints after the release so the item panels reflect the selection before the next check.
    void Click(CPoint pt, WPARAM keys = 0)
    {
        Press(pt, keys);
        Release(pt, keys);
        Paint();
    }
    // Moves carry MK_LBUTTON, as while the button is held during a marquee or a row drag.
    void Drag(CPoint pt) { Mouse(WM_MOUSEMOVE, pt, MK_LBUTTON); }
    // Below the last row, inside the list.
    CPoint EmptySpace() const { return CPoint(60, list->GetWindowRect().bottom - 5); }
};

} // namespace

TEST_F(GestureTest, ClicksWithModifiersChangeTheSelection)
{
    Open(5);
    struct Step {
        const char* what;
        int row; // -1: the empty space below the rows
        WPARAM keys;
        std::vector<int> selection;
        int current;
    };
    // Steps run in order on one list, each starting from the previous step's selection: the
    // shift-click on row 4 walks from row 1, the last row selected, giving 1, 2, 3, 4, and the
    // final shift-click walks from the -1 marker left by the empty-space click.
    const Step steps[] = {
        {"a click makes the row current and selects it alone", 1, 0, {1}, 1},
        {"ctrl-click adds a row", 3, MK_CONTROL, {1, 3}, 1},
        {"ctrl-click again removes it", 3, MK_CONTROL, {1}, 1},
        {"shift-click selects from the last row selected", 4, MK_SHIFT, {1, 2, 3, 4}, 1},
        {"shift-click on empty space changes nothing", -1, MK_SHIFT, {1, 2, 3, 4}, 1},
        {"ctrl-click on empty space changes nothing", -1, MK_CONTROL, {1, 2, 3, 4}, 1},
        {"a click on empty space clears the current row", -1, 0, {-1}, -1},
        {"shift-click right after a click on empty space ranges from the marker", 2, MK_SHIFT, {-1, 0, 1, 2}, -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Click(s.row >= 0 ? RowPoint(s.row) : EmptySpace(), s.keys);
        EXPECT_EQ(Selection(), s.selection);
        EXPECT_EQ(list->GetSel(), s.current);
    }
    // Panels show the selection the adapter keeps.
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ((list->GetItemPanel(row)->GetState() & WndState_Check) != 0, row <= 2) << "row " << row;
}

TEST_F(GestureTest, ClickOnEmptySpaceFiresChangedOnlyWhenThereWasARow)
{
    Open(3);
    Click(EmptySpace());
    // With no current row the click only asks: a changing event with no changed event after it.
    EXPECT_EQ(events, Events{L"changing -1>-1"});
    Click(RowPoint(2));
    // Cleared so that only the second empty-space click's events are compared.
    events.clear();
    Click(EmptySpace());
    EXPECT_EQ(events, (Events{L"changing 2>-1", L"changed 2>-1"}));
    EXPECT_EQ(Selection(), std::vector<int>{-1});
}

TEST_F(GestureTest, MarqueeFromEmptySpaceSelectsUpFromTheLastRow)
{
    Open(5);
    Press(EmptySpace());
    Drag(RowPoint(2));
    EXPECT_EQ(Selection(), (std::vector<int>{4, 3, 2}));
    Drag(RowPoint(1));
    EXPECT_EQ(Selection(), (std::vector<int>{4, 3, 2, 1}));
    const int ends = adapter->selEnds;
    Release(RowPoint(1));
    // Releasing the button counts one marquee end on the adapter.
    EXPECT_EQ(adapter->selEnds, ends + 1) << "the marquee ends";
}

TEST_F(GestureTest, MarqueeFromARowWalksFromIt)
{
    Open(6);
    Press(RowPoint(1));
    Drag(RowPoint(4));
    EXPECT_EQ(Selection(), (std::vector<int>{1, 2, 3, 4}));
    Drag(RowPoint(0));
    // Dragging back above the anchor replaces the span, so rows 2 to 4 leave and the list walks
    // from 1 up to 0.
    EXPECT_EQ(Selection(), (std::vector<int>{1, 0}));
    Release(RowPoint(0));
    Paint();
    // The marquee paints nothing once it ended: the rows show again.
    EXPECT_EQ(list->GetItemPanel(0)->GetState() & WndState_Check, WndState_Check);
}

TEST_F(GestureTest, WithoutRowDraggingAPressOnASelectedRowStartsAMarquee)
{
    Open(6);
    list->SetAttribute(L"canSwapItem", L"0", false);
    Click(RowPoint(1));
    Click(RowPoint(3), MK_SHIFT);
    ASSERT_EQ(Selection(), (std::vector<int>{1, 2, 3}));
    Press(RowPoint(2));
    EXPECT_EQ(Selection(), std::vector<int>{2}) << "the selection collapses to the pressed row";
    // The clock moves on between press and drag, as in the row-dragging cases.
    backend->Advance(200);
    Drag(RowPoint(4));
    EXPECT_EQ(Selection(), (std::vector<int>{2, 3, 4}));
    Release(RowPoint(4));
    EXPECT_TRUE(adapter->swapRequests.empty());
}

TEST_F(GestureTest, DraggingSelectedRowsDropsThemBeforeOrAfterTheRowUnderTheMouse)
{
    struct Case {
        const char* where;
        int row; // -1: outside any row
        int dy;  // from the row's middle
        // Expected drop index: the lower half of row 3 drops after it, at 4; the upper half drops
        // before it, at 3; outside any row gives -1.
        int target;
    };
    const Case cases[] = {
        {"lower half of row 3", 3, 8, 4},
        {"upper half of row 3", 3, -8, 3},
        {"outside any row", -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Each case opens a fresh list, and the host is destroyed at the end of the iteration so
        // the next Open starts clean.
        Open(6);
        Click(RowPoint(0));
        Click(RowPoint(1), MK_SHIFT);
        ASSERT_EQ(Selection(), (std::vector<int>{0, 1}));
        Press(RowPoint(1));
        EXPECT_EQ(Selection(), (std::vector<int>{0, 1})) << "a press on a selected row keeps the selection";
        backend->Advance(150);
        CPoint to = c.row >= 0 ? RowPoint(c.row) : EmptySpace();
        to.y += c.dy;
        Drag(to);
        Drag(to);
        Release(to);
        EXPECT_EQ(adapter->swapRequests, std::vector<int>{c.target});
        // The request reaches the adapter even for -1, but only a real target leads to a recorded
        // swap.
        EXPECT_EQ(adapter->swaps, c.target >= 0 ? std::vector<int>{c.target} : std::vector<int>{});
        host->DestroyWindow();
        host.reset();
    }
}

TEST_F(GestureTest, QuickPressOnASelectedRowIsAPlainClick)
{
    Open(6);
    Click(RowPoint(0));
    Click(RowPoint(2), MK_SHIFT);
    Press(RowPoint(1));
    // Only 50 ms pass before the release, so the press counts as a click on row 1 and not as a
    // drag of the three selected rows.
    backend->Advance(50);
    Release(RowPoint(1));
    EXPECT_EQ(list->GetSel(), 1);
    EXPECT_EQ(Selection(), std::vector<int>{1});
    EXPECT_TRUE(adapter->swapRequests.empty());
}

TEST_F(GestureTest, MarqueeHeldBelowTheListScrollsUntilTheLastRow)
{
    Open(40);
    // A point 40 pixels below the root window keeps the marquee's end outside the list.
    const CPoint below(60, host->GetRoot()->GetWindowRect().bottom + 40);
    Press(RowPoint(0));
    Drag(below);
    // Bounded at 400 ticks so a scroll that stops short ends the loop instead of spinning; the
    // check below then fails.
    for (int tick = 0; tick < 400 && list->GetScrollPos(true) < list->GetScrollMaxPos(true); ++tick)
        backend->Advance(SMCListViewEx::kAutoScrollMs);
    EXPECT_EQ(list->GetScrollPos(true), list->GetScrollMaxPos(true));
    // One more tick after the maximum is reached, before the selection is read.
    backend->Advance(SMCListViewEx::kAutoScrollMs);
    ASSERT_EQ(Selection().size(), 40u) << "every row from the first to the last";
    EXPECT_EQ(Selection().front(), 0);
    EXPECT_EQ(Selection().back(), 39);
    Release(below);
}

TEST_F(GestureTest, FocusLossEndsTheMarqueeAndTheNextOneScrollsAgain)
{
    Open(40);
    const CPoint below(60, host->GetRoot()->GetWindowRect().bottom + 40);
    Press(RowPoint(0));
    Drag(below);
    backend->Advance(SMCListViewEx::kAutoScrollMs);
    const int ends = adapter->selEnds;
    list->KillFocus();
    backend->Pump();
    EXPECT_EQ(adapter->selEnds, ends + 1);
    const int stopped = list->GetScrollPos(true);
    backend->Advance(100);
    EXPECT_EQ(list->GetScrollPos(true), stopped) << "no marquee, no scrolling";
    Release(below);

    Click(RowPoint(3));
    Press(RowPoint(2)); // a row not selected: a new marquee
    Drag(below);
    // Five ticks of scrolling must carry the list past the position where the first marquee
    // stopped.
    backend->Advance(5 * SMCListViewEx::kAutoScrollMs);
    EXPECT_GT(list->GetScrollPos(true), stopped);
    Release(below);
}

TEST_F(GestureTest, ControlShiftClickIsAPlainClickForTheRow)
{
    Open(5);
    Click(RowPoint(1));
    Click(RowPoint(3), MK_CONTROL | MK_SHIFT);
    EXPECT_EQ(list->GetSel(), 3) << "the row's own click makes it current";
    EXPECT_EQ(Selection(), std::vector<int>{3});
}

TEST_F(GestureTest, MarqueeFillTakesItsAlphaFromDropBkAlpha)
{
    struct Case {
        const wchar_t* alpha;
        COLORREF inside;
    };
    // At alpha 255 the fill inside the marquee is the full colour; at 0 the white behind shows
    // through, while the frame colour is the same either way.
    const Case cases[] = {{L"255", RGBA(255, 0, 0, 255)}, {L"0", RGBA(255, 255, 255, 255)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.alpha)));
        Open(3);
        EXPECT_EQ(list->SetAttribute(L"colorDropBk", L"", false), E_FAIL) << "an empty colour is refused";
        list->SetAttribute(L"colorDropBk", L"#FF0000FF", false);
        list->SetAttribute(L"dropBkAlpha", c.alpha, false);
        Press(CPoint(100, 150));
        // The marquee spans x 100 to 200 and y 150 to 220, so (150, 185) is inside, (150, 150)
        // lies on the top edge and (100, 185) on the left edge.
        Drag(CPoint(200, 220));
        Paint();
        SBitmap* frame = host->GetSurface();
        EXPECT_EQ(frame->GetPixel(150, 185), c.inside);
        EXPECT_EQ(frame->GetPixel(150, 150), RGBA(255, 0, 0, 255)) << "the frame is drawn in any case";
        EXPECT_EQ(frame->GetPixel(100, 185), RGBA(255, 0, 0, 255));
        Release(CPoint(200, 220));
        Paint();
        EXPECT_EQ(host->GetSurface()->GetPixel(150, 150), RGBA(255, 255, 255, 255)) << "gone with the marquee";
        host->DestroyWindow();
        host.reset();
    }
}
