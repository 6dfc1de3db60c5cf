// The review invitation window: what it shows, how it follows its owner,
// how a long product name widens it, and its scale.

#include "controls/stars_rating.h"
#include "invite_fixture.h"
#include "uikit/text_fit.h"

using namespace SOUI;

TEST_F(InviteTest, ShowsTheProductAndFiveChosenStarsUnderTheProgramsTitle)
{
    // Before Show nothing has registered the star class. The true check after Show ties its
    // registration to obtaining and showing the invitation.
    EXPECT_FALSE(app->GetFactory().HasClass(L"starsrating", ObjectKind::Window));
    SDlgTvLyInviteComment* invite = Show();
    ASSERT_NE(invite, nullptr);
    ASSERT_NE(inviteWnd, nullptr);
    EXPECT_TRUE(app->GetFactory().HasClass(L"starsrating", ObjectKind::Window));
    EXPECT_TRUE(invite->IsWindowVisible());
    EXPECT_EQ(backend->GetTitle(inviteWnd), L"Brivano HEIC to JPG Converter");
    EXPECT_EQ(backend->GetOwner(inviteWnd), owner.m_hWnd);
    // The width is the layout's 448 plus whatever the product text needs beyond its 195-pixel room
    // (Growth), and the height stays 98.
    EXPECT_EQ(invite->GetWindowRect().Size(), CSize(448 + Growth(invite), 98));
    EXPECT_EQ(invite->GetFirstText(), L"first");
    EXPECT_EQ(invite->FindChildByName(L"txt_tip1")->GetWindowText(), L"Brivano HEIC to JPG Converter");
    // The invitation just shown must be first in the backend's z-order.
    ASSERT_FALSE(backend->ZOrder().empty());
    EXPECT_EQ(backend->ZOrder().front(), inviteWnd);

    // The stars are found by IDOK. ID 8 is the close button that the other tests use.
    auto* stars = dynamic_cast<SStarsRating*>(invite->FindChildByID(IDOK));
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->GetStarNums(), 5);
    EXPECT_EQ(stars->GetChooseNums(), 5);
    EXPECT_EQ(stars->GetStarGap(), 4);
    EXPECT_EQ(stars->GetStarFore()->GetName(), L"gs_star1");
    EXPECT_EQ(stars->GetStarChoose()->GetName(), L"gs_star2");
    EXPECT_EQ(stars->GetWindowRect().Size(), CSize(116, 20));
    ASSERT_NE(invite->FindChildByID(8), nullptr);
    WritePng(invite, "invite_comment_100");

    // The pointer chooses; a click on the stars changes nothing else.
    const CRect r = stars->GetWindowRect();
    // Five 20-pixel stars with 4-pixel gaps fill 116 pixels, so x = left + 30 falls inside the
    // second star (24 to 44). That is why the hover alone makes the count 2.
    backend->InjectMouse(inviteWnd, WM_MOUSEMOVE, CPoint(r.left + 30, r.CenterPoint().y));
    backend->Pump();
    EXPECT_EQ(stars->GetChooseNums(), 2);
    WritePng(invite, "invite_comment_two_stars");
    // A click at the same point must neither close the window nor replace the singleton.
    backend->InjectClick(inviteWnd, CPoint(r.left + 30, r.CenterPoint().y));
    backend->Pump();
    EXPECT_TRUE(IsWindow(inviteWnd));
    EXPECT_EQ(SDlgTvLyInviteComment::GetInstance(), invite);
}

TEST_F(InviteTest, FollowsTheOwnersBottomRightCornerUntilToldToStop)
{
    SDlgTvLyInviteComment* invite = Show(L"HEIC Converter");
    ASSERT_NE(inviteWnd, nullptr);
    const CSize size(448, 98);
    // The growth must be 0 here, so the fixed 448 x 98 size can be compared with Corner.
    ASSERT_EQ(Growth(invite), 0);
    EXPECT_EQ(invite->GetWindowRect(), Corner(size)) << "placed at the corner when shown";

    // Each owner move needs a Pump before the invitation's new place is read.
    for (const CRect& to : {CRect(300, 200, 1200, 800), CRect(40, 60, 740, 560)}) {
        owner.SetWindowPos(to);
        backend->Pump();
        EXPECT_EQ(invite->GetWindowRect(), Corner(size)) << "owner at " << to.left << "," << to.top;
    }
    // FollowWindow(nullptr) stops the following, and the window keeps its last rectangle.
    invite->FollowWindow(nullptr);
    const CRect stayed = invite->GetWindowRect();
    owner.SetWindowPos(CRect(500, 300, 1400, 900));
    backend->Pump();
    EXPECT_EQ(invite->GetWindowRect(), stayed);

    // Following again; the owner's going ends it without harm.
    invite->FollowWindow(owner.m_hWnd);
    owner.SetWindowPos(CRect(0, 0, 900, 600));
    backend->Pump();
    EXPECT_EQ(invite->GetWindowRect(), Corner(size));
    // The invitation is owned by this window, so destroying the owner takes the invitation with
    // it.
    owner.DestroyWindow();
    backend->Pump();
    EXPECT_FALSE(IsWindow(inviteWnd)) << "an owned window goes with its owner";
}

TEST_F(InviteTest, AProductNameWiderThanItsRoomWidensTheWindowToTheLeft)
{
    struct Case {
        std::wstring product;
        bool wider;
    };
    // The short name fits its room, so the growth is 0. The long one is wider than 195 pixels.
    for (const Case& c : {Case{L"HEIC Converter", false},
                          Case{L"Brivano HEIC to JPG Converter Professional Edition for Teams", true}}) {
        SCOPED_TRACE(std::string(c.product.begin(), c.product.end()));
        SDlgTvLyInviteComment* invite = Show(c.product);
        ASSERT_NE(inviteWnd, nullptr);
        const int growth = Growth(invite);
        ASSERT_EQ(growth > 0, c.wider) << "grows by " << growth;
        const CRect corner = Corner(CSize(448, 98));
        // Only the left edge moves by the growth, while right, top and bottom stay at the corner.
        EXPECT_EQ(invite->GetWindowRect(), CRect(corner.left - growth, corner.top, corner.right, corner.bottom));
        // The close button keeps its place at the right (inside the
        // shadow's 8 pixels), the stars theirs under the texts.
        EXPECT_EQ(invite->FindChildByID(8)->GetWindowRect().right, 448 + growth - 8 - 8);
        // The stars' left edge is 28 whatever the growth.
        EXPECT_EQ(invite->FindChildByID(IDOK)->GetWindowRect().left, 8 + 20);
        if (c.wider)
            WritePng(invite, "invite_comment_long_name");
        // Following keeps the wider size.
        owner.SetWindowPos(CRect(200, 100, 1100, 700));
        backend->Pump();
        EXPECT_EQ(invite->GetWindowRect(), Corner(CSize(448 + growth, 98)));
        // Destroying the window and putting the owner back at the fixture's (100,100, 1000,700)
        // prepares the next case.
        DestroyWindow(inviteWnd);
        owner.SetWindowPos(CRect(100, 100, 1000, 700));
        backend->Pump();
    }
}

TEST_F(InviteTest, TakesItsMonitorsScaleAroundItsCentreAndFollowsLaterChanges)
{
    // The scale is set before Show, so the window is created at double size: 896 x 196.
    backend->SetMonitorScale(200);
    SDlgTvLyInviteComment* invite = Show(L"HEIC Converter");
    ASSERT_NE(inviteWnd, nullptr);
    const CRect corner = Corner(CSize(448, 98));
    const CPoint centre = corner.CenterPoint();
    const CRect scaled = invite->GetWindowRect();
    EXPECT_EQ(scaled.Size(), CSize(896, 196));
    // Scaling happens around the centre of the 100% rectangle, so the two centres agree within one
    // pixel of rounding.
    EXPECT_NEAR(scaled.CenterPoint().x, centre.x, 1);
    EXPECT_NEAR(scaled.CenterPoint().y, centre.y, 1);
    auto* stars = dynamic_cast<SStarsRating*>(invite->FindChildByID(IDOK));
    ASSERT_NE(stars, nullptr);
    // The star skins double from 20 to 40 pixels along with the window.
    EXPECT_EQ(stars->GetStarFore()->GetSkinSize(), CSize(40, 40));
    EXPECT_EQ(stars->GetStarChoose()->GetSkinSize(), CSize(40, 40));
    WritePng(invite, "invite_comment_200");

    // A later change back to 100 must restore the base size and the 20-pixel skins.
    backend->InjectScaleChange(100);
    backend->Pump();
    EXPECT_EQ(invite->GetWindowRect().Size(), CSize(448, 98));
    EXPECT_EQ(stars->GetStarFore()->GetSkinSize(), CSize(20, 20));
}
