// The product's headers: columns from XML, proportional stretching
// ("header2"), weights ("ctrlheader") and the one-pixel dividers.

#include "soui/host_wnd.h"
#include "uikit/ctrl_header_ctrl.h"
#include "uikit/header_ctrl_ex.h"
#include "uikit_fixture.h"

using namespace SOUI;

namespace {

// The conversion page's file-list columns.
const wchar_t* kConvertColumns = LR"(<items>
  <item width="296" weight="1">文件名称</item><item width="172">大小</item><item width="172">尺寸（px）</item>
  <item width="178">状态</item><item width="137">操作</item></items>)";
// The sum is 955; header widths in the cases are written as this sum plus or minus a spare.
constexpr int kConvertSum = 296 + 172 + 172 + 178 + 137;

class HeaderExTest : public UikitTest {
protected:
    void SetUp() override
    {
        UikitTest::SetUp();
        ASSERT_NE(host.Create(), nullptr);
        host.ShowWindow(SW_SHOWNORMAL);
    }
    void TearDown() override
    {
        host.DestroyWindow();
        UikitTest::TearDown();
    }
    // Creates the XML's children under the root, updates the window so layout runs, and casts the
    // created window, so T has to match the XML's tag.
    template <class T>
    T* Make(const std::wstring& xml)
    {
        SWindow* w = host.GetRoot()->CreateChildrenFromXml(xml);
        EXPECT_NE(w, nullptr);
        host.UpdateWindow();
        return static_cast<T*>(w);
    }
    // Collects each column's layout width (in layout units) rather than its pixel width.
    std::vector<float> Widths(SHeaderCtrl* h) const
    {
        std::vector<float> v;
        for (int i = 0; i < h->GetItemCount(); ++i)
            v.push_back(h->GetItemLayoutWidth(i).value);
        return v;
    }
    SHostWnd host{L"LAYOUT:plain"};
};

} // namespace

TEST_F(HeaderExTest, Header2StretchesColumnsInProportion)
{
    auto* h = Make<SHeaderCtrlEx>(LR"(<header2 pos="0,0,200,30" matchParent="1">
        <items><item width="100">a</item><item width="300">b</item></items></header2>)");
    // 200 pixels shared 100 : 300 gives the second column 200 * 300 / 400 = 150.
    EXPECT_EQ(h->GetItemWidth(1), 150);
    EXPECT_EQ(h->GetItemWidth(0), 50) << "the first column takes what is left";
    EXPECT_TRUE(h->IsFixWidth());

    // Truncated shares: the first column absorbs the remainder, the sum is exact.
    auto* odd = Make<SHeaderCtrlEx>(LR"(<header2 pos="0,40,101,70" matchParent="1">
        <items><item width="0">x</item><item width="1">a</item><item width="1">b</item><item width="1">c</item></items></header2>)");
    // The column of design width 0 stays at 0, and each weight-1 share truncates to 101 / 3 = 33,
    // so column 1 gets 101 - 33 - 33 = 35 and the sum stays 101.
    EXPECT_EQ(odd->GetItemWidth(0), 0);
    EXPECT_EQ(odd->GetItemWidth(3), 33);
    EXPECT_EQ(odd->GetItemWidth(2), 33);
    EXPECT_EQ(odd->GetItemWidth(1), 35);
    EXPECT_EQ(odd->GetTotalWidth(), 101);
}

TEST_F(HeaderExTest, WithoutMatchParentNothingStretches)
{
    // matchParent of 2 does not stretch; the item without a width comes out at 50.
    auto* h = Make<SHeaderCtrlEx>(LR"(<header2 pos="0,0,200,30" matchParent="2">
        <items><item width="100">a</item><item>b</item></items></header2>)");
    EXPECT_EQ(Widths(h), (std::vector<float>{100, 50}));
    EXPECT_FALSE(h->IsFixWidth()) << "fixWidth stays as the style gives it";
}

TEST_F(HeaderExTest, CtrlHeaderGivesTheSpareWidthToWeightedColumns)
{
    struct Case {
        int width; // of the header, layout units
        int scale;
        const wchar_t* weightEx;
        float fileName; // width of the first column, layout units
    };
    // With weightEx 0 the weighted file-name column also absorbs a shortfall (296 - 100 = 196);
    // with weightEx 1 it keeps its design 296 and only takes spare width.
    const Case cases[] = {
        {kConvertSum + 100, 100, L"0", 296 + 100},
        {kConvertSum - 100, 100, L"0", 296 - 100},
        {kConvertSum - 100, 100, L"1", 296},
        {kConvertSum + 50, 200, L"0", 296 + 50}, // pos in dp: twice the pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // The scale is set before the header is built so that its layout runs at that scale; it is
        // reset to 100 after the loop.
        host.GetRoot()->SetScale(c.scale);
        auto* h = Make<SCtrlHeaderCtrl>(L"<ctrlheader pos=\"0,0," + std::to_wstring(c.width) +
                                        L",30\" matchParent=\"1\" weightEx=\"" + c.weightEx + L"\">" + kConvertColumns +
                                        L"</ctrlheader>");
        EXPECT_EQ(Widths(h), (std::vector<float>{c.fileName, 172, 172, 178, 137}));
        // Each case's header is destroyed so headers from earlier cases do not build up under the
        // root.
        h->DestroyWindow();
    }
    host.GetRoot()->SetScale(100);
}

TEST_F(HeaderExTest, CtrlHeaderSharesAmongSeveralWeights)
{
    auto* h = Make<SCtrlHeaderCtrl>(LR"(<ctrlheader pos="0,0,310,30" matchParent="1">
        <items><item width="100" weight="1">a</item><item width="100" weight="2">b</item>
        <item width="100">c</item></items></ctrlheader>)");
    // Spare 10: the second column gets 2*10/3 = 6, the first the remaining 4.
    EXPECT_EQ(Widths(h), (std::vector<float>{104, 106, 100}));
    // Column 2 can be set to 80, while index 3 is refused because there are only three columns,
    // indices 0 to 2.
    EXPECT_TRUE(h->SetDesignWidth(2, 80));
    EXPECT_FALSE(h->SetDesignWidth(2, 1000)) << "wider than all columns together";
    EXPECT_FALSE(h->SetDesignWidth(3, 10));
    // Matching by text finds column "b"; text that matches no column is refused.
    EXPECT_TRUE(h->SetDesignWidthByText(L"b", 90));
    EXPECT_FALSE(h->SetDesignWidthByText(L"z", 90));
    EXPECT_EQ(h->GetItemLayoutWidth(2).value, 80);
}

TEST_F(HeaderExTest, ColumnListIsRequired)
{
    // A ctrlheader without items fails to initialise, while a header2 with an empty item list
    // succeeds with no columns.
    pugi::xml_document doc;
    doc.load_string("<ctrlheader/><header2><items/></header2>");
    std::unique_ptr<SWindow> none(app->CreateWindowByName(L"ctrlheader"));
    EXPECT_FALSE(none->InitFromXml(doc.child("ctrlheader")));
    std::unique_ptr<SWindow> empty(app->CreateWindowByName(L"header2"));
    EXPECT_TRUE(empty->InitFromXml(doc.child("header2")));
    EXPECT_EQ(static_cast<SHeaderCtrl*>(empty.get())->GetItemCount(), 0);
}

TEST_F(HeaderExTest, DividersSitBetweenColumnsOnly)
{
    Make<SHeaderCtrlEx>(LR"(<header2 pos="0,0,200,30" dividerSkin="skin_header_divider" dividerRight="1"
        itemSkin="skin_header_item"><items><item width="100">a</item><item width="100">b</item></items></header2>)");
    Make<SHeaderCtrlEx>(LR"(<header2 pos="0,40,200,70" dividerRight="1" itemSkin="skin_header_item">
        <items><item width="100">a</item><item width="100">b</item></items></header2>)");
    host.UpdateWindow();
    SBitmap* frame = host.GetSurface();
    ASSERT_NE(frame, nullptr);
    // The colour the divider skin draws, compared pixel by pixel in the frame.
    const COLORREF divider = RGBA(0xC9, 0xC9, 0xC9, 0xFF);
    EXPECT_NE(frame->GetPixel(0, 25), divider) << "no divider before the first column";
    // x = 100 is the boundary between the two 100-pixel columns of the first header.
    EXPECT_EQ(frame->GetPixel(100, 25), divider);
    EXPECT_EQ(frame->GetPixel(199, 25), divider) << "dividerRight";
    // The second header has no divider skin, so even with dividerRight its right edge shows no
    // divider.
    EXPECT_NE(frame->GetPixel(199, 65), divider) << "no skin, no divider";
}
