// The column header as a base class: column indexes that survive swaps,
// hidden columns, widths in px or dp, and column lists read by derived
// headers through CreateChildren.

#include "soui_fixture.h"

#include "soui/controls/header.h"

using namespace SOUI;

namespace {

// Reads the kit's column list, but fails without one, as extended headers do.
class StrictHeader : public SHeaderCtrl {
    SOUI_CLASS_NAME(SHeaderCtrl, L"strictheader")
public:
    bool CreateChildren(pugi::xml_node node) override
    {
        return node.child("items") && SHeaderCtrl::CreateChildren(node);
    }
};

class HeaderHooksTest : public SouiTest {
protected:
    void SetUp() override
    {
        SouiTest::SetUp();
        app->GetFactory().RegisterWindowClass<StrictHeader>();
        ASSERT_NE(host.Create(), nullptr);
        host.ShowWindow(SW_SHOWNORMAL);
    }
    SHeaderCtrl* Make(const std::wstring& xml)
    {
        auto* header = static_cast<SHeaderCtrl*>(host.GetRoot()->CreateChildrenFromXml(xml));
        EXPECT_NE(header, nullptr);
        host.UpdateWindow();
        return header;
    }
    SHostWnd host{L"LAYOUT:kit_lists"};
};

} // namespace

TEST_F(HeaderHooksTest, ColumnsKeepTheirIndexAcrossSwapsAndHiddenOnesTakeNoRoom)
{
    SHeaderCtrl* h = Make(LR"(<header pos="0,200,300,230"><items>
        <item width="100px" userData="7">
            name
        </item><item width="50px">size</item><item width="80px" data="9">state</item></items></header>)");
    ASSERT_EQ(h->GetItemCount(), 3);
    EXPECT_EQ(h->GetItemText(0), L"name") << "blanks and line breaks around the title go";
    EXPECT_EQ(h->GetItemData(0), 7);
    EXPECT_EQ(h->GetItemData(2), 9);
    const auto orders = [h] {
        std::vector<int> v;
        for (int i = 0; i < h->GetItemCount(); ++i)
            v.push_back(h->GetItemOrder(i));
        return v;
    };
    EXPECT_EQ(orders(), (std::vector<int>{0, 1, 2}));

    // Drag "name" onto "state": the items move, their column indexes stay.
    const CRect first = h->GetItemRect(0);
    backend->InjectMouse(host.m_hWnd, WM_LBUTTONDOWN, first.CenterPoint(), MK_LBUTTON);
    backend->InjectMouse(host.m_hWnd, WM_MOUSEMOVE, h->GetItemRect(2).CenterPoint(), MK_LBUTTON);
    backend->InjectMouse(host.m_hWnd, WM_LBUTTONUP, h->GetItemRect(2).CenterPoint());
    backend->Pump();
    ASSERT_EQ(h->GetItemText(2), L"name");
    EXPECT_EQ(orders(), (std::vector<int>{1, 2, 0}));

    // Inserting and deleting renumber the columns behind the place.
    h->InsertItem(1, L"new", SLayoutSize{10.f, SLayoutSize::px});
    EXPECT_EQ(orders(), (std::vector<int>{2, 1, 3, 0}));
    EXPECT_TRUE(h->DeleteItem(1));
    EXPECT_EQ(orders(), (std::vector<int>{1, 2, 0}));

    // A hidden column has no width and cannot be hit.
    const int total = h->GetTotalWidth();
    ASSERT_TRUE(h->SetItemVisible(0, false));
    EXPECT_EQ(h->GetTotalWidth(), total - 50);
    EXPECT_EQ(h->HitTest(h->GetItemRect(1).CenterPoint()), 1);
    EXPECT_EQ(h->HitTest(CPoint(h->GetClientRect().left + 1, h->GetItemRect(1).CenterPoint().y)), 1);
    EXPECT_FALSE(h->SetItemVisible(5, false));

    // Widths in dp follow the scale; px stay.
    ASSERT_TRUE(h->SetItemWidth(1, SLayoutSize{40.f, SLayoutSize::dp}));
    h->SetScale(150);
    EXPECT_EQ(h->GetItemWidth(1), 60);
    EXPECT_EQ(h->GetItemWidth(2), 100);
    EXPECT_EQ(h->GetItemLayoutWidth(1).unit, SLayoutSize::dp);
    EXPECT_FALSE(h->SetItemWidth(1, SLayoutSize{-1.f, SLayoutSize::px}));
}

TEST_F(HeaderHooksTest, DerivedHeaderReadsItsColumnsAndCanFailWithoutThem)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<strictheader><items><item width=\"30\">a</item></items></strictheader>"));
    StrictHeader withItems;
    EXPECT_TRUE(withItems.InitFromXml(doc.document_element()));
    EXPECT_EQ(withItems.GetItemCount(), 1);
    EXPECT_EQ(withItems.GetChildrenCount(), 0) << "the column list makes no windows";

    ASSERT_TRUE(doc.load_string("<strictheader/>"));
    StrictHeader without;
    EXPECT_FALSE(without.InitFromXml(doc.document_element())) << "no column list: the content failed";
    EXPECT_EQ(without.GetItemCount(), 0);
}
