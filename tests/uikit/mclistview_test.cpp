// The list view: its current row and the selection events, keys, scroll
// bars, rows of their own heights, and panels only for the rows shown.

#include <filesystem>

#include "list_fixture.h"
#include "soui/listview_locator.h"

using namespace SOUI;

namespace {

using Events = std::vector<std::wstring>;

// A list with its own layout text, for attribute cases.
const wchar_t* kListXml = LR"(<mclistviewex name="list2" pos="0,0,300,200" %ATTRS%>
  <header name="h"><items><item width="150">a</item><item width="150">b</item></items></header>
  %TEMPLATE%
</mclistviewex>)";

// Exercises the multi-column list view through the ListViewTest fixture, whose Open gives a list
// bound to a FakeRows adapter, and through extra lists built from kListXml. Keys, SetSel and data
// changes are checked against the current row, the changing and changed event log and the
// adapter's selection. Layout cases check scroll bars, row heights, column placement and how far
// EnsureVisible scrolls. ListXml fills the two placeholders of kListXml, attributes first and then
// the row template, and the 10,000-row case counts panels built and rows bound per paint.
std::wstring ListXml(const std::wstring& attrs, const std::wstring& templ)
{
    std::wstring xml = kListXml;
    // 7 and 10 are the lengths of %ATTRS% and %TEMPLATE%; if a placeholder were missing, find
    // would return npos and replace would throw std::out_of_range.
    xml.replace(xml.find(L"%ATTRS%"), 7, attrs);
    xml.replace(xml.find(L"%TEMPLATE%"), 10, templ);
    return xml;
}

} // namespace

TEST_F(ListViewTest, KeysMoveTheCurrentRow)
{
    Open(40);
    // Focus is given first so the keys below are handled by the list.
    list->SetFocus();
    struct Step {
        UINT vk;
        int current;
        Events events;
    };
    // From no current row, down moves to row 0; up at row 0 stays and raises no events.
    const Step steps[] = {
        {VK_DOWN, 0, {L"changing -1>0", L"changed -1>0"}},
        {VK_UP, 0, {}},
        {VK_DOWN, 1, {L"changing 0>1", L"changed 0>1"}},
        {VK_UP, 0, {L"changing 1>0", L"changed 1>0"}},
    };
    for (const Step& s : steps) {
        events.clear();
        Key(s.vk);
        EXPECT_EQ(list->GetSel(), s.current) << "key " << s.vk;
        EXPECT_EQ(events, s.events) << "key " << s.vk;
        EXPECT_EQ(Selection(), std::vector<int>{s.current});
    }

    events.clear();
    Key(VK_END);
    // First visible row plus visible count minus one is the last row on screen; after End it must
    // be 39, the last of 40 rows.
    const int last = list->GetFirstVisibleRow() + list->GetVisibleRowCount() - 1;
    EXPECT_EQ(last, 39) << "scrolled to the bottom";
    EXPECT_EQ(list->GetSel(), 39);
    EXPECT_EQ(events, (Events{L"changing 0>39", L"changed 0>39"}));
    EXPECT_EQ(list->GetScrollPos(true), list->GetScrollMaxPos(true));

    events.clear();
    Key(VK_DOWN);
    EXPECT_EQ(list->GetSel(), 39) << "nothing below the last row";
    EXPECT_TRUE(events.empty());

    Key(VK_HOME);
    EXPECT_EQ(list->GetScrollPos(true), 0);
    EXPECT_EQ(list->GetSel(), 0);
}

TEST_F(ListViewTest, KeysWaitForAnAdapter)
{
    Open(5);
    // Detaching the adapter succeeds, and with no adapter the keys leave the current row at -1 and
    // no rows are shown.
    ASSERT_TRUE(list->SetAdapter(nullptr));
    list->SetFocus();
    Key(VK_DOWN);
    EXPECT_EQ(list->GetSel(), -1);
    EXPECT_EQ(list->GetVisibleRowCount(), 0);
}

TEST_F(ListViewTest, CancelledChangeKeepsTheOldRowAndItsSelection)
{
    Open(10);
    list->SetSel(3);
    events.clear();
    // The fixture's changing handler cancels the next change, so only changing 3>6 is logged and
    // row 3 stays current.
    cancelNext = true;
    list->SetSel(6);
    EXPECT_EQ(list->GetSel(), 3);
    EXPECT_EQ(Selection(), std::vector<int>{3}) << "the adapter's selection goes back to the old row";
    EXPECT_EQ(events, Events{L"changing 3>6"});
}

TEST_F(ListViewTest, SelectingTheCurrentRowAgainOnlyAsks)
{
    Open(10);
    list->SetSel(2);
    adapter->ToggleSel(5);
    events.clear();
    // Selecting the current row again raises only changing, yet it resets the selection to row 2
    // alone and drops the toggled row 5.
    list->SetSel(2);
    EXPECT_EQ(events, Events{L"changing 2>2"});
    EXPECT_EQ(Selection(), std::vector<int>{2});
    events.clear();
    // Ten rows are indexed 0 to 9, so 10 is refused without events.
    list->SetSel(10);
    EXPECT_TRUE(events.empty()) << "no such row";
    EXPECT_EQ(list->GetSel(), 2);
}

TEST_F(ListViewTest, RemovedRowsForgetTheCurrentRowSilently)
{
    Open(10);
    list->SetSel(8);
    adapter->ToggleSel(9);
    events.clear();
    adapter->count = 5;
    // Cutting 10 rows to 5 puts current row 8 and selected row 9 past the end; both are dropped
    // with no events.
    adapter->notifyDataSetChanged();
    EXPECT_EQ(list->GetSel(), -1);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(Selection().empty()) << "no index past the end stays selected";
    Paint();
    EXPECT_EQ(list->GetVisibleRowCount(), 5);
}

TEST_F(ListViewTest, SelectedRowsShowTheirStateAfterTheNextPaint)
{
    Open(10);
    // The selection is made on the adapter directly; the panels pick it up on the next paint.
    adapter->BeginSel(1);
    adapter->ExtendSel(3);
    Paint();
    for (int row = 0; row < 5; ++row) {
        SItemPanel* panel = list->GetItemPanel(row);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ((panel->GetState() & WndState_Check) != 0, row >= 1 && row <= 3) << "row " << row;
    }
}

TEST_F(ListViewTest, RowsOfTheirOwnHeightsAreMeasured)
{
    // Open(0) provides the host; the list under test is built from kListXml with a defHeight
    // template, and its locator is expected not to be fixed-height.
    Open(0);
    SWindow* w = host->GetRoot()->CreateChildrenFromXml(
        ListXml(L"", LR"(<template defHeight="25"><text name="col_0" pos="0,0,10,10"/></template>)"));
    auto* flex = static_cast<SMCListViewEx*>(w);
    ASSERT_NE(flex, nullptr);
    EXPECT_FALSE(flex->GetItemLocator()->IsFixHeight());
    Paint();
    auto rows = AdoptRef(new FakeRows(6));
    // Heights repeat every three rows by row % 3, so rows 0, 1, 2 and 3 measure 20, 40, 60 and 20.
    rows->heights = {20, 40, 60};
    ASSERT_TRUE(flex->SetAdapter(rows));
    Paint();
    IListViewItemLocator* locator = flex->GetItemLocator();
    ASSERT_GE(flex->GetVisibleRowCount(), 4);
    for (int row = 0; row < flex->GetVisibleRowCount(); ++row) {
        EXPECT_EQ(locator->GetItemHeight(row), rows->heights[row % 3]) << "row " << row;
        CRect rc;
        ASSERT_TRUE(flex->OnItemGetRect(flex->GetItemPanel(row), rc));
        EXPECT_EQ(rc.Height(), rows->heights[row % 3]);
    }
    // Row 2 starts below rows 0 and 1, at 20 + 40 = 60.
    EXPECT_EQ(locator->Item2Position(2), 20 + 40);
    flex->SetAdapter(nullptr);
}

TEST_F(ListViewTest, TemplateAndHeaderAreRequired)
{
    Open(1);
    SWindow* none = host->GetRoot()->CreateChildrenFromXml(ListXml(L"", L""));
    ASSERT_NE(none, nullptr);
    auto rows = AdoptRef(new FakeRows(3));
    EXPECT_FALSE(static_cast<SMCListViewEx*>(none)->SetAdapter(rows)) << "no template, no rows";

    pugi::xml_document doc;
    // A list element with a template but no header element.
    doc.load_string(R"(<mclistviewex><template itemHeight="20"/></mclistviewex>)");
    auto headless = std::unique_ptr<SWindow>(app->CreateWindowByName(L"mclistviewex"));
    EXPECT_FALSE(headless->InitFromXml(doc.first_child())) << "a list without a header fails";
}

TEST_F(ListViewTest, ForbiddenBarsStayHiddenAndRowsStillShow)
{
    Open(0);
    // Columns wider than the list and more rows than fit, with both bars forbidden.
    auto* strict = static_cast<SMCListViewEx*>(host->GetRoot()->CreateChildrenFromXml(
        ListXml(L"hscrollshow=\"0\" vscrollshow=\"false\" sbWid=\"10\"",
                LR"(<template itemHeight="20"><text name="col_0" pos="0,0,10,10"/></template>)")));
    ASSERT_NE(strict, nullptr);
    // Widening column 1 to 400 makes the columns 150 + 400 = 550 wide, beyond the list's 300; 100
    // rows of 20 also exceed its height of 200.
    strict->GetHeaderCtrl()->SetItemWidth(1, 400);
    auto rows = AdoptRef(new FakeRows(100));
    ASSERT_TRUE(strict->SetAdapter(rows));
    Paint();
    EXPECT_FALSE(strict->HasScrollBar(false));
    EXPECT_FALSE(strict->HasScrollBar(true));
    EXPECT_EQ(strict->GetScrollPos(false), 0);
    EXPECT_GT(strict->GetVisibleRowCount(), 5) << "the page is set on the first layout";
    // Row 50 ends up as the last visible row even though no bar is shown.
    strict->EnsureVisible(50);
    EXPECT_EQ(strict->GetFirstVisibleRow() + strict->GetVisibleRowCount() - 1, 50) << "keys still reach any row";
    strict->SetAdapter(nullptr);
}

TEST_F(ListViewTest, EnsureVisibleByPositionScrollsOnlyAsFarAsTheRowNeeds)
{
    Open(100);
    Paint(); // the page is set on the first layout
    IListViewItemLocator* locator = list->GetItemLocator();
    SCROLLINFO si{};
    si.fMask = SIF_PAGE;
    ASSERT_TRUE(list->GetScrollInfo(si, true));
    const int page = static_cast<int>(si.nPage);
    const int height = locator->GetItemHeight(0);
    // More than three rows fit in a page, so a row can sit fully inside the page with room on both
    // sides.
    ASSERT_GT(page, 3 * height);
    const int top50 = locator->Item2Position(50);
    struct Case {
        int start; // scroll position before
        int row;
        int expected; // scroll position after
    } cases[] = {
        {0, 0, 0},                                          // inside: stays
        {0, 50, top50 + height - page},                     // below: its bottom meets the page's
        {top50, 50, top50},                                 // at the top: stays
        {top50 + 1, 50, top50},                             // cut at the top: its top comes up
        {top50 + height - page, 50, top50 + height - page}, // at the bottom: stays
        {top50 - page + 1, 50, top50 + height - page},      // cut at the bottom
        {top50, 10, locator->Item2Position(10)},            // above: to the top
        {0, -1, 0},                                         // outside the list: nothing
        {0, 100, 0},
    };
    // Each case first jumps to its start position, then asks for the row by position. With start
    // top50 + 1 the row's top is one pixel above the page, so the scroll comes back to top50; with
    // start 0 row 50 lies below, so the page's bottom is brought to the row's bottom at top50 +
    // height - page.
    for (const auto& c : cases) {
        list->OnScroll(true, SB_THUMBPOSITION, c.start);
        list->EnsureVisible(c.row, true);
        EXPECT_EQ(list->GetScrollPos(true), c.expected) << c.start << " " << c.row;
    }
    // The row form for comparison: measured by visible rows.
    list->OnScroll(true, SB_THUMBPOSITION, 0);
    // The row form scrolls until the top of row 51, which is the bottom of row 50, meets the
    // page's bottom.
    list->EnsureVisible(50, false);
    EXPECT_EQ(list->GetScrollPos(true), locator->Item2Position(51) - page);
}

// 10,000 rows cost one page of panels: scrolling to the end and back builds
// no more panels than fit on a page (plus the row cut at each edge).
TEST_F(ListViewTest, TenThousandRowsKeepPanelsForTheVisibleRowsOnly)
{
    Open(10000);
    const int page = list->GetVisibleRowCount();
    ASSERT_GT(page, 3);
    const int built = adapter->panelsBuilt;
    // Opening builds panels for at most one page of rows.
    EXPECT_LE(built, page);
    int viewsPerPaint = 0;
    for (int step = 0; step < 300; ++step) {
        const int before = adapter->views;
        list->OnScroll(true, SB_LINEDOWN, 0);
        Paint();
        // Keeps the largest number of rows bound by any single paint over 300 line-down steps.
        viewsPerPaint = std::max(viewsPerPaint, adapter->views - before);
    }
    EXPECT_LE(viewsPerPaint, page + 2) << "a scroll binds only the rows of a page";
    list->OnScroll(true, SB_BOTTOM, 0);
    Paint();
    // At the bottom, first visible plus visible count reaches 10,000, one past the last index.
    EXPECT_EQ(list->GetFirstVisibleRow() + list->GetVisibleRowCount(), 10000);
    list->OnScroll(true, SB_TOP, 0);
    Paint();
    EXPECT_LE(adapter->panelsBuilt, page + 2) << "panels scrolled out are reused";
    // Row 5000 is far off screen after the scroll back to the top, so it has no panel.
    EXPECT_EQ(list->GetItemPanel(5000), nullptr);
}

TEST_F(ListViewTest, HeaderColumnsPlaceTheRowWindows)
{
    Open(3);
    SItemPanel* panel = list->GetItemPanel(0);
    ASSERT_NE(panel, nullptr);
    SHeaderCtrl* header = list->GetHeaderCtrl();
    int left = 0;
    for (int i = 0; i < header->GetItemCount(); ++i) {
        // Header position i shows column GetItemOrder(i); that column's window col_N is placed at
        // the running left edge, with the position's width and a row height of 30.
        SWindow* column = panel->FindChildByName(L"col_" + std::to_wstring(header->GetItemOrder(i)));
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->GetWindowRect(), CRect(left, 0, left + header->GetItemWidth(i), 30));
        left += header->GetItemWidth(i);
    }
    EXPECT_EQ(left, list->GetClientRect().Width()) << "header2 stretches to the list";
}

TEST_F(ListViewTest, HeaderClickAsksTheAdapterToSortByTheColumn)
{
    Open(5);
    SHeaderCtrl* header = list->GetHeaderCtrl();
    const CRect size = header->GetItemRect(1);
    const int views = adapter->views;
    // Clicking the middle of header item 1 asks the adapter to sort.
    backend->InjectClick(host->m_hWnd, size.CenterPoint());
    Paint();
    EXPECT_EQ(adapter->sortedBy, 1);
    EXPECT_EQ(adapter->sortFlags, (std::vector<UINT>{ST_NULL, ST_UP, ST_NULL})) << "marks by column index";
    EXPECT_EQ(header->GetItemSort(0), ST_DOWN) << "the adapter's marks go back to the header";
    EXPECT_GT(adapter->views, views) << "sorted rows are bound again";

    // From here on the adapter refuses to sort.
    adapter->sortAnswer = false;
    const int before = adapter->views;
    backend->InjectClick(host->m_hWnd, header->GetItemRect(2).CenterPoint());
    Paint();
    EXPECT_EQ(adapter->sortedBy, 2);
    EXPECT_EQ(header->GetItemSort(1), ST_NULL) << "the adapter's marks are not taken";
    EXPECT_EQ(adapter->views, before) << "not sorted: the rows stay";
}

TEST_F(ListViewTest, WheelScrollsTheRows)
{
    Open(100);
    // A negative wheel delta scrolls down.
    backend->InjectWheel(host->m_hWnd, RowPoint(2), -WHEEL_DELTA);
    Paint();
    EXPECT_GT(list->GetScrollPos(true), 0);
    EXPECT_GT(list->GetFirstVisibleRow(), 0);
}

// A picture to look at: a header and a few rows, one of them selected.
TEST_F(ListViewTest, RendersToPng)
{
    Open(5);
    list->SetSel(1);
    adapter->ToggleSel(3);
    Paint();
    const std::string png = std::string(UIKIT_TEST_OUTPUT_DIR) + "/mclistview.png";
    ASSERT_TRUE(backend->WritePng(host->m_hWnd, png));
    // More than 1000 bytes shows that an image was written, not an empty file.
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
    SBitmap* frame = host->GetSurface();
    ASSERT_NE(frame, nullptr);
    const CPoint selected = RowPoint(1, 300);
    // The selected row and a plain row are sampled at the same x.
    EXPECT_EQ(frame->GetPixel(selected.x, selected.y), RGBA(0xEA, 0xF1, 0xFE, 0xFF));
    const CPoint plain = RowPoint(2, 300);
    EXPECT_EQ(frame->GetPixel(plain.x, plain.y), RGBA(0xFF, 0xFF, 0xFF, 0xFF));
}
