// Placing controls from the middle of their parent, and icons loaded from
// resources at a chosen size.

#include "soui_fixture.h"

#include "soui/controls/image_controls.h"

using namespace SOUI;

TEST_F(SouiTest, PosFromTheMiddleOfTheParentCentresTwoValuePositions)
{
    SHostWnd host(L"LAYOUT:kit_lists");
    ASSERT_NE(host.Create(), nullptr);
    // Box is 200,200 to 400,300. c starts 10 right of its previous sibling's right edge (250), so
    // at 260, and is centred vertically on 250; four spans 20 either side of the centre (300,
    // 250).
    SWindow* box = host.GetRoot()->CreateChildrenFromXml(
        L"<window pos=\"200,200,400,300\"><window pos=\"0,0,50,-0\"/><window name=\"c\" pos=\"[10,|0\" size=\"40,20\"/>"
        L"<window name=\"four\" pos=\"|-20,|-10,|20,|10\"/></window>");
    ASSERT_NE(box, nullptr);
    host.UpdateWindow();
    EXPECT_EQ(box->FindChildByName(L"c")->GetWindowRect(), CRect(260, 240, 300, 260));
    EXPECT_EQ(box->FindChildByName(L"four")->GetWindowRect(), CRect(280, 240, 320, 260));
    // Set at run time, as pages do.
    SWindow* c = box->FindChildByName(L"c");
    // x centres across the box (300 ± 20), and "[5" puts the top 5 below the previous sibling,
    // whose "-0" bottom is the box's bottom at 300, so 305.
    EXPECT_NE(c->SetAttribute(L"pos", L"|0,[5", false), E_INVALIDARG);
    host.UpdateWindow();
    EXPECT_EQ(c->GetWindowRect(), CRect(280, 305, 320, 325)) << "below the previous sibling, centred across";
    EXPECT_EQ(c->SetAttribute(L"pos", L"|", false), E_INVALIDARG);
}

TEST_F(SouiTest, IconResourcesLoadAtTheAskedSize)
{
    // Sizes of 0 or below fall back to 32.
    const std::pair<int, int> sizes[] = {{20, 20}, {48, 48}, {0, 32}, {-3, 32}};
    for (const auto& [asked, got] : sizes) {
        auto icon = AdoptRef(SIconWnd::LoadIconResource(L"PNG:frame", asked));
        ASSERT_TRUE(icon) << asked;
        EXPECT_EQ(icon->Size(), CSize(got, got)) << asked;
    }
    EXPECT_FALSE(AdoptRef(SIconWnd::LoadIconResource(L"PNG:missing", 20)));
    EXPECT_FALSE(AdoptRef(SIconWnd::LoadIconResource(L"", 20)));
}
