// Scrolling a list to an item: a panel that scrolls and a locator that
// places 40 rows of 20 pixels with 2-pixel dividers (a row every 22 pixels).

#include "soui/listview_locator.h"
#include "soui/panel.h"
#include "uikit/list_item_visible.h"
#include "uikit_fixture.h"

using namespace SOUI;

namespace {

struct Rows : ILvCountSource {
    int count = 40;
    int getCount() override { return count; }
};

class ListItemVisibleTest : public UikitTest {
protected:
    void SetUp() override
    {
        UikitTest::SetUp();
        fix->SetAdapter(&rows);
        flex->SetAdapter(&rows);
        panel.Move(CRect(0, 0, 200, 100));
    }
    // A scroll range as the list would set it: its total length, a page of the view.
    void SetRange(bool vertical, int total, int page, int pos)
    {
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        si.nMax = total - 1;
        si.nPage = static_cast<UINT>(page);
        si.nPos = pos;
        panel.SetScrollInfo(si, vertical, false);
    }

    Rows rows;
    SAutoRefPtr<IListViewItemLocator> fix = AdoptRef<IListViewItemLocator>(
        new SListViewItemLocatorFix(SLayoutSize{20.f, SLayoutSize::dp}, SLayoutSize{2.f, SLayoutSize::dp}));
    SAutoRefPtr<IListViewItemLocator> flex = AdoptRef<IListViewItemLocator>(
        new SListViewItemLocatorFlex(SLayoutSize{20.f, SLayoutSize::dp}, SLayoutSize{2.f, SLayoutSize::dp}));
    SPanel panel;
};

} // namespace

TEST_F(ListItemVisibleTest, ScrollsOnlyWhenTheItemIsNotWhollyInViewBelowTheHeader)
{
    // A header of 10 leaves 90 pixels of the 100 for rows.
    const SListViewScroll list{&panel, fix, SLayoutSize{10.f, SLayoutSize::dp}};
    struct Case {
        int pos, item;
        bool alignToStart;
        int expected;
    } const cases[] = {
        {0, 0, false, 0},     {0, 3, false, 0}, // rows 66..86 end inside the view
        {0, 4, false, 20},    {0, 4, true, 88}, // row 88..108: its end and divider at the bottom, or its top at the top
        {100, 5, false, 100}, {100, 5, true, 100}, // 110..130 in 100..190: no scroll either way
        {200, 2, false, 0},   {200, 2, true, 44},  // above the view: never below 0
        {0, 39, true, 788},                        // the position stays within its range (878 - 90)
        {0, 39, false, 788},
    };
    for (const Case& c : cases) {
        SetRange(true, rows.count * 22 - 2, 90, c.pos);
        EXPECT_EQ(EnsureListItemVisible(list, c.item, true, c.alignToStart), 1);
        EXPECT_EQ(panel.GetScrollPos(true), c.expected)
            << "from " << c.pos << " to item " << c.item << (c.alignToStart ? " aligned" : "");
    }
}

TEST_F(ListItemVisibleTest, MeasuredHeightsScaleAndTheSidewaysDirectionAreFollowed)
{
    // A measured row: row 3 is 50 high, 66..116.
    flex->SetItemHeight(3, 50);
    SetRange(true, 2000, 90, 0);
    EXPECT_EQ(EnsureListItemVisible({&panel, flex, SLayoutSize{10.f, SLayoutSize::dp}}, 3, true, false), 1);
    EXPECT_EQ(panel.GetScrollPos(true), 116 + 2 - 90);

    // At 200 % the header takes 20 of 100 pixels and rows are 40 every 44.
    panel.SetScale(200);
    fix->SetScale(200);
    SetRange(true, 2000, 80, 0);
    EXPECT_EQ(EnsureListItemVisible({&panel, fix, SLayoutSize{10.f, SLayoutSize::dp}}, 2, true, false), 1);
    EXPECT_EQ(panel.GetScrollPos(true), 88 + 40 + 4 - 80);

    // Sideways the view is the panel's width and the position the horizontal one;
    // the header does not narrow it.
    fix->SetScale(100);
    panel.SetScale(100);
    SetRange(false, 2000, 200, 0);
    SetRange(true, 2000, 90, 0);
    EXPECT_EQ(EnsureListItemVisible({&panel, fix, SLayoutSize{10.f, SLayoutSize::dp}}, 9, false, false), 1);
    EXPECT_EQ(panel.GetScrollPos(false), 198 + 20 + 2 - 200);
    EXPECT_EQ(panel.GetScrollPos(true), 0);
}

TEST_F(ListItemVisibleTest, NoListOrANegativeItemDoesNothing)
{
    SetRange(true, 2000, 90, 50);
    EXPECT_EQ(EnsureListItemVisible({&panel, fix, {}}, -1, true, true), 0);
    EXPECT_EQ(EnsureListItemVisible({nullptr, fix, {}}, 3, true, true), 0);
    EXPECT_EQ(EnsureListItemVisible({&panel, nullptr, {}}, 3, true, true), 0);
    EXPECT_EQ(panel.GetScrollPos(true), 50);
}
