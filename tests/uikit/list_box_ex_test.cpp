// The extended list box: its attributes, one pitch for rows, gaps and hits,
// the wanted size, the inset rows, and its mouse rules.

#include "combos_fixture.h"
#include "soui/render.h"
#include "uikit/list_box_ex.h"

using namespace SOUI;

namespace {

// Builds on the combos fixture's window and finds the extended list box named lbx in it; every
// test works on that one control.
class ListBoxExTest : public CombosTest {
protected:
    void SetUp() override
    {
        CombosTest::SetUp();
        list = Find<SListBoxEx>(L"lbx");
        ASSERT_NE(list, nullptr);
    }
    COLORREF Pixel(CPoint pt)
    {
        // Repaints first so that the sampled frame shows any attribute or selection change made
        // since the last paint.
        host.UpdateWindow();
        return backend->GetFrame(host.m_hWnd)->GetPixel(pt.x, pt.y);
    }
    SListBoxEx* list = nullptr;
};

TEST_F(ListBoxExTest, AttributesAreCheckedBeforeTheyChangeAnything)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* value;
        HRESULT expected;
        int imageType;
    };
    // The rows run in order and each checks the image type after its call, so a refused value must
    // leave the type set by the last accepted row: Icon and checkbox fail because only the exact
    // lowercase radio and check are taken, and the padding rows expect check still in force.
    const Case cases[] = {
        {L"imageType", L"Icon", E_FAIL, SListBoxEx::kImageIcon},
        {L"imageType", L"checkbox", E_FAIL, SListBoxEx::kImageIcon},
        {L"imageType", L"radio", S_OK, SListBoxEx::kImageRadio},
        {L"imageType", L"check", S_OK, SListBoxEx::kImageCheck},
        {L"itemPadding", L"1,2,3", E_INVALIDARG, SListBoxEx::kImageCheck},
        {L"itemPadding", L"1,2,3,4,5", E_INVALIDARG, SListBoxEx::kImageCheck},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list->SetAttribute(c.name, c.value, false), c.expected) << c.value;
        EXPECT_EQ(list->GetImageType(), c.imageType) << c.value;
    }
    EXPECT_EQ(list->GetItemPaddingPx(), CRect(0, 0, 0, 0)) << "refused paddings change nothing";
    // Values are matched by case but attribute names are not.
    EXPECT_EQ(list->SetAttribute(L"ITEMPADDING", L"0,4,0,4", false), S_OK) << "names ignore case";
    EXPECT_EQ(list->GetItemPaddingPx(), CRect(0, 4, 0, 4));
    // An index past the items gives 0 and a skin index past the list gives null, rather than
    // failing.
    EXPECT_EQ(list->GetItemImageIndex(99), 0);
    EXPECT_EQ(list->GetImageSkin(7), nullptr);
}

// With a gap between rows, painting, hit testing and the wanted height must
// agree, or a click lands on the row below the one drawn under the pointer.
TEST_F(ListBoxExTest, RowsGapsAndHitsShareOnePitch)
{
    ASSERT_EQ(list->SetAttribute(L"interval", L"6", false), S_OK);
    ASSERT_TRUE(list->SetCurSel(2));
    const CRect area = list->GetClientRect();
    for (int i = 0; i < list->GetCount(); ++i) {
        const CRect row = list->GetItemRect(i);
        // With an interval of 6 and rows 20 high, row i starts 26 * i below the client top: row 2
        // covers 52..71 and its gap 72..77.
        EXPECT_EQ(row.top, area.top + i * 26) << i;
        EXPECT_EQ(row.Height(), 20) << i;
        EXPECT_EQ(list->HitTest(CPoint(row.left + 5, row.top + 1)), i);
        EXPECT_EQ(list->HitTest(CPoint(row.left + 5, row.bottom - 1)), i);
        if (i + 1 < list->GetCount()) {
            EXPECT_EQ(list->HitTest(CPoint(row.left + 5, row.bottom + 2)), -1) << "the gap below row " << i;
        }
    }
    // Three rows and two gaps, 60 + 12 = 72: no gap follows the last row.
    EXPECT_EQ(list->GetWantedSize().cy, 3 * 20 + 2 * 6);
    EXPECT_EQ(list->GetViewSize().cy, std::max<int>(3 * 20 + 2 * 6, area.Height()));
    // The selected row is drawn where it is hit; the gap above it is not.
    const CRect sel = list->GetItemRect(2);
    EXPECT_EQ(Pixel(CPoint(sel.right - 3, sel.top + 2)), RGBA(0, 0, 255, 255));
    // Three pixels above the selected row lies in the gap, which must stay unpainted.
    EXPECT_EQ(Pixel(CPoint(sel.right - 3, sel.top - 3)), RGBA(255, 255, 255, 255));
}

TEST_F(ListBoxExTest, ItemPaddingInsetsEveryDrawnRow)
{
    ASSERT_TRUE(list->SetCurSel(1));
    ASSERT_EQ(list->SetAttribute(L"itemPadding", L"0,4,0,4", false), S_OK);
    const CRect row = list->GetItemRect(1);
    // Padding insets only the drawing: hits and spacing still use the full 20 pixels, while the
    // fill runs from top + 4 to bottom - 4, so the samples at 2 from either edge stay white and
    // those at 5 are blue.
    EXPECT_EQ(list->GetItemRect(2).top - row.top, 20) << "rows stay one item height apart";
    EXPECT_EQ(Pixel(CPoint(row.right - 3, row.top + 2)), RGBA(255, 255, 255, 255));
    EXPECT_EQ(Pixel(CPoint(row.right - 3, row.top + 5)), RGBA(0, 0, 255, 255));
    EXPECT_EQ(Pixel(CPoint(row.right - 3, row.bottom - 5)), RGBA(0, 0, 255, 255));
    EXPECT_EQ(Pixel(CPoint(row.right - 3, row.bottom - 2)), RGBA(255, 255, 255, 255));
}

// The wanted width is that of the widest text, which need not be the longest.
TEST_F(ListBoxExTest, WantedSizeMeasuresEveryItem)
{
    const SFontDesc font = list->GetFont();
    const int wide = MeasureTextExtent(L"WWWW", font, 100).cx;
    const int narrowButLong = MeasureTextExtent(L"iiiiiiiiiiii", font, 100).cx;
    ASSERT_GT(wide, narrowButLong) << "the fixture needs a short text wider than a long one";
    EXPECT_EQ(list->GetWantedSize().cx, wide);
    ASSERT_EQ(list->SetAttribute(L"text-x", L"12", false), S_OK);
    ASSERT_EQ(list->SetAttribute(L"margin", L"2,2,2,1", false), S_OK);
    // text-x adds 12 before the text and the margin's left and right add 2 each, so 12 + wide + 4;
    // the height adds top 2 and bottom 1 to three rows, 3 + 60.
    EXPECT_EQ(list->GetWantedSize().cx, 12 + wide + 4);
    EXPECT_EQ(list->GetWantedSize().cy, 3 + 3 * 20);
    list->DeleteAll();
    EXPECT_EQ(list->GetWantedSize().cy, 3) << "an empty list: margins and padding only";
}

TEST_F(ListBoxExTest, HotTrackedReleaseChoosesAgainAndAPressBelowKeepsTheChoice)
{
    ASSERT_EQ(list->SetAttribute(L"hotTrack", L"1", false), S_FALSE);
    ASSERT_TRUE(list->SetCurSel(1));
    host.watch = {EventLBSelChanging::EventID, EventLBSelChanged::EventID};
    const HWND h = host.m_hWnd;
    // With hot tracking, releasing on the row that is already selected still raises both the
    // changing and the changed event, with old and new index equal.
    Click(h, list->GetItemRect(1).CenterPoint());
    EXPECT_EQ(host.seen, (std::vector<SeenEvent>{{12000, L"lbx", 1, 1}, {12001, L"lbx", 1, 1}}))
        << "releasing on the selected item reports it again";
    host.seen.clear();
    const CRect last = list->GetItemRect(2);
    // Ten pixels under the last row is outside every item; the press must neither move the
    // selection nor raise an event.
    Click(h, CPoint(last.left + 5, last.bottom + 10));
    EXPECT_EQ(list->GetCurSel(), 1) << "a press below the items";
    EXPECT_TRUE(host.seen.empty());
}

TEST_F(ListBoxExTest, TheHoveredItemsTextIsTheTooltip)
{
    ASSERT_EQ(list->SetAttribute(L"hotTrack", L"1", false), S_FALSE);
    const HWND h = host.m_hWnd;
    // Hovering an item with hot tracking copies its text into the tooltip; row 2 holds the long
    // narrow text.
    backend->InjectMouse(h, WM_MOUSEMOVE, list->GetItemRect(2).CenterPoint());
    PumpLoop();
    EXPECT_EQ(list->GetToolTipText(), L"iiiiiiiiiiii");
    // Moving within the same item does not set it again.
    list->SetToolTipText(L"kept");
    backend->InjectMouse(h, WM_MOUSEMOVE, list->GetItemRect(2).CenterPoint() + CPoint(3, 1));
    PumpLoop();
    EXPECT_EQ(list->GetToolTipText(), L"kept");
    backend->InjectMouse(h, WM_MOUSEMOVE, list->GetItemRect(1).CenterPoint());
    PumpLoop();
    EXPECT_EQ(list->GetToolTipText(), L"WWWW");
}

} // namespace
