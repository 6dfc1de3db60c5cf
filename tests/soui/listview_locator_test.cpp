/*
 * Checks the list view's row locators against tables of expected positions. The fixed locator
 * gives every row the default height; the flexible one keeps heights set per row and falls back to
 * the default elsewhere. Each case builds a locator, sets its scale and then its adapter, and
 * stores measured heights. It then reads tops, the total, row lookups and sizes. The second test
 * follows how stored heights are dropped when the data, the scale or the adapter change.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "soui/listview_locator.h"

using namespace SOUI;

namespace {

// A row count the test changes directly, so the locator can be shown rows that vanished without
// OnDataSetChanged.
struct Rows : ILvCountSource {
    int count = 0;
    int getCount() override { return count; }
};

// Sizes are given in dp and scaled by the locator's own scale; the caller owns the result and ends
// it with Release.
IListViewItemLocator* MakeLocator(bool flex, float height, float divider)
{
    const SLayoutSize h{height, SLayoutSize::dp}, d{divider, SLayoutSize::dp};
    if (flex)
        return new SListViewItemLocatorFlex(h, d);
    return new SListViewItemLocatorFix(h, d);
}

} // namespace

TEST(ListViewLocator, RowTopsRowsAtPositionsAndTotalsFollowHeightsDividersAndScale)
{
    struct Case {
        const char* name;
        bool flex;
        float height, divider;
        int scale, count;
        std::vector<std::pair<int, int>> measured; // (row, height) stored by the view
        std::vector<int> tops;                     // rows 0.. and one past the last
        int total;
        std::vector<std::pair<int, int>> at; // (position, row)
        int line;
    };
    // Worked case: 20 dp rows with 2 dp dividers at scale 150 give 30 + 3 = 33 per row, so tops
    // step by 33, while the total, 4 * 33 - 3 = 129, leaves out the divider after the last row.
    const Case cases[] = {
        {"fixed, divider, scale 150",
         false,
         20,
         2,
         150,
         4,
         {},
         {0, 33, 66, 99, 132},
         129,
         // 30 and 32 lie on row 0's divider; 33 starts row 1; 129 is past the end
         {{-1, -1}, {0, 0}, {29, 0}, {30, 0}, {32, 0}, {33, 1}, {128, 3}, {129, -1}, {5000, -1}},
         33},
        {"fixed, no divider",
         false,
         25,
         0,
         100,
         3,
         {{1, 99}},
         {0, 25, 50, 75},
         75,
         {{24, 0}, {25, 1}, {74, 2}, {75, -1}},
         25},
        {"fixed, no rows", false, 20, 1, 100, 0, {}, {0, 21}, 0, {{0, -1}, {10, -1}}, 21},
        {"flex, measured rows",
         true,
         30,
         1,
         100,
         4,
         {{1, 60}, {3, 10}, {7, 500}},
         {0, 31, 92, 123, 134},
         133,
         {{30, 0}, {31, 1}, {91, 1}, {92, 2}, {122, 2}, {123, 3}, {132, 3}, {133, -1}},
         31},
        {"flex, defaults at scale 200",
         true,
         30,
         1,
         200,
         3,
         {},
         {0, 62, 124, 186},
         184,
         {{61, 0}, {62, 1}, {183, 2}, {184, -1}},
         62},
        {"flex, a row of height 0",
         true,
         20,
         0,
         100,
         3,
         {{1, 0}},
         {0, 20, 20, 40},
         40,
         {{19, 0}, {20, 2}, {39, 2}},
         20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rows rows;
        rows.count = c.count;
        IListViewItemLocator* loc = MakeLocator(c.flex, c.height, c.divider);
        loc->SetScale(c.scale);
        loc->SetAdapter(&rows);
        EXPECT_EQ(loc->IsFixHeight(), !c.flex);
        // The fixed locator ignores these: in the second case row 1's stored 99 leaves every top
        // on a 25 step. Rows past the count, such as 7 in the flex case, add nothing.
        for (const auto& [row, height] : c.measured)
            loc->SetItemHeight(row, height);
        // The last index asked is one past the last row, so even with no rows index 1 answers 21,
        // one row plus its divider.
        for (size_t i = 0; i < c.tops.size(); ++i)
            EXPECT_EQ(loc->Item2Position(static_cast<int>(i)), c.tops[i]) << "top of row " << i;
        EXPECT_EQ(loc->GetTotalHeight(), c.total);
        for (const auto& [pos, row] : c.at)
            EXPECT_EQ(loc->Position2Item(pos), row) << "at " << pos;
        EXPECT_EQ(loc->GetScrollLineSize(), c.line);
        EXPECT_EQ(loc->GetDividerSize(), static_cast<int>(c.divider * c.scale / 100));
        EXPECT_EQ(loc->GetScale(), c.scale);
        loc->Release();
    }
}

TEST(ListViewLocator, FlexibleHeightsAreForgottenWhenTheDataOrTheScaleChanges)
{
    Rows rows;
    rows.count = 3;
    IListViewItemLocator* loc = MakeLocator(true, 30, 2);
    loc->SetAdapter(&rows);
    loc->SetItemHeight(0, 50);
    loc->SetItemHeight(2, 10);
    EXPECT_EQ(loc->GetItemHeight(0), 50);
    EXPECT_EQ(loc->GetItemHeight(1), 30) << "not measured: the default";
    // The total is the three heights plus the two dividers between them: 50 + 30 + 10 + 4 = 94.
    EXPECT_EQ(loc->GetTotalHeight(), 50 + 30 + 10 + 2 * 2);
    loc->SetItemHeight(2, 40); // measured again
    // Row 2 starts after 50 + 2 + 30 + 2 = 84.
    EXPECT_EQ(loc->Item2Position(2), 84);
    EXPECT_EQ(loc->GetTotalHeight(), 50 + 30 + 40 + 2 * 2);
    loc->SetItemHeight(0, -1);
    EXPECT_EQ(loc->GetItemHeight(0), 30) << "a negative height forgets the row's";

    loc->SetItemHeight(0, 50);
    rows.count = 5;
    // After the notice all five rows use the default: 5 * (30 + 2) - 2 = 158.
    loc->OnDataSetChanged();
    EXPECT_EQ(loc->GetItemHeight(0), 30);
    EXPECT_EQ(loc->GetItemHeight(2), 30);
    EXPECT_EQ(loc->GetTotalHeight(), 5 * 32 - 2);

    loc->SetItemHeight(4, 100);
    // At scale 150 a row is 45 and a divider 3, so the total is 5 * 48 - 3 = 237.
    loc->SetScale(150);
    EXPECT_EQ(loc->GetItemHeight(4), 45) << "heights measured at the old scale are gone";
    EXPECT_EQ(loc->GetTotalHeight(), 5 * 48 - 3);

    // Rows removed without a notice: only rows that still exist count.
    loc->SetItemHeight(1, 20);
    // Two rows remain: 45 + 3 + 20 = 68, so 67 is the last pixel of row 1.
    rows.count = 2;
    EXPECT_EQ(loc->GetTotalHeight(), 45 + 20 + 3);
    EXPECT_EQ(loc->Position2Item(67), 1);
    EXPECT_EQ(loc->Position2Item(68), -1);
    // With no adapter there are no rows, so the total is 0 and no position hits a row.
    loc->SetAdapter(nullptr);
    EXPECT_EQ(loc->GetTotalHeight(), 0);
    EXPECT_EQ(loc->Position2Item(0), -1);
    loc->Release();
}
