// The star rating control: its attributes, size, painting and how the
// pointer chooses stars.

#include <string>
#include <vector>

#include "controls/stars_rating.h"
#include "program_ui.h"
#include "soui/host_wnd.h"

using namespace SOUI;

namespace {

// One Draw call as a recording skin saw it; the defaulted == lets whole lists of draws be compared
// in one EXPECT_EQ.
struct StarDraw {
    std::wstring skin;
    CRect rect;
    int state;
    BYTE alpha;
    bool operator==(const StarDraw&) const = default;
};

// Lets gtest print a StarDraw when a comparison fails; the skin name is narrowed character by
// character, which suits the plain ASCII names used here.
std::ostream& operator<<(std::ostream& os, const StarDraw& d)
{
    return os << std::string(d.skin.begin(), d.skin.end()) << " (" << d.rect.left << "," << d.rect.top << ","
              << d.rect.Width() << "x" << d.rect.Height() << ") state " << d.state << " alpha " << int(d.alpha);
}

// A star skin of 20 x 20 at scale 100 that notes what it is asked to draw.
class RecordingSkin : public TObjRefImpl<ISkinObj> {
public:
    RecordingSkin(const std::wstring& name, std::vector<StarDraw>* log, int scale = 100) : m_log(log)
    {
        SetName(name);
        m_scale = scale;
    }
    int GetStates() const override { return 1; }
    // Scaled gives the 20-pixel size at this copy's scale; the scale-200 test expects 40.
    CSize GetSkinSize() const override { return {Scaled(20), Scaled(20)}; }
    void Draw(SRenderTarget&, const CRect& rect, int state, BYTE alpha) const override
    {
        m_log->push_back({GetName(), rect, state, alpha});
    }
    // The rescaled copy writes to the same log, so draws after a scale change still land in the
    // fixture's draws.
    ISkinObj* Scale(int scale) const override { return new RecordingSkin(GetName(), m_log, scale); }

private:
    std::vector<StarDraw>* m_log;
};

// A row at (10,10) with padding 2,3,4,5 and recording skins; a row without
// the normal-star skin; a row with a half-transparent chosen star over
// white, for the picture.
const char kStarsLayout[] = R"(<SOUI width="300" height="120"><root colorBkgnd="#FFFFFF">
  <starsrating name="stars" pos="10,10" size="-1,-1" padding="2,3,4,5" starfore="rec_fore"
               starchoose="rec_choose" stargap="4" starnums="5" starchoosenums="0x2"/>
  <starsrating name="nofore" pos="10,50" size="120,20" starchoose="rec_choose"
               stargap="4" starnums="5" starchoosenums="2"/>
  <starsrating name="real" pos="10,80" size="-1,-1" starfore="gs_star1" starchoose="test_star_half"
               stargap="4" starnums="5" starchoosenums="2"/>
</root></SOUI>)";
// The chosen-star skin of the last row carries its own alpha of 128, which the picture test
// expects to see as a half-strength blend.
const char kStarsSkins[] = R"(<uidef><skin>
  <imglist name="test_star_half" src="PNGGLOBAL:star2" alpha="128"/>
</skin></uidef>)";

// Each length leaves out the string's terminating null, so a resource holds only the XML text.
const EmbeddedResource kResources[] = {
    {"LAYOUT", "stars_test", reinterpret_cast<const unsigned char*>(kStarsLayout), sizeof kStarsLayout - 1},
    {"UIDEF", "stars_test_skins", reinterpret_cast<const unsigned char*>(kStarsSkins), sizeof kStarsSkins - 1},
};

class StarsRatingTest : public ProgramUiTest {
protected:
    void SetUp() override
    {
        StartUi(kResources, std::size(kResources));
        // The skin definitions and both recording skins must be in place before a test creates the
        // host, because the layout names them.
        ASSERT_TRUE(app->LoadUiDef(L"UIDEF:stars_test_skins"));
        for (const wchar_t* name : {L"rec_fore", L"rec_choose"}) {
            SAutoRefPtr<ISkinObj> skin = AdoptRef<ISkinObj>(new RecordingSkin(name, &draws));
            app->GetUiDef().AddSkin(skin);
        }
    }
    void TearDown() override
    {
        host.DestroyWindow();
        ProgramUiTest::TearDown();
    }

    void ShowHost()
    {
        // A zero rectangle is passed and the layout sets the window's size; Pump lets the messages
        // from showing the window be handled before children are looked up.
        ASSERT_NE(host.Create(nullptr, 0, 0, 0, 0), nullptr);
        host.ShowWindow(SW_SHOWNORMAL);
        backend->Pump();
        stars = host.FindChildByName2<SStarsRating>(L"stars");
        ASSERT_NE(stars, nullptr);
    }
    // The pointer `x` pixels right of the row's left edge.
    void PointAt(SStarsRating* row, int x)
    {
        const CRect r = row->GetWindowRect();
        // Five pixels below the row's top is on the stars for every row here, so only x decides
        // the choice.
        backend->InjectMouse(host.m_hWnd, WM_MOUSEMOVE, CPoint(r.left + x, r.top + 5));
        backend->Pump();
    }
    std::vector<StarDraw> Repaint(SStarsRating* row)
    {
        // The log is cleared first and UpdateWindow paints at once, so the returned list holds
        // only the draws of this one paint.
        draws.clear();
        row->Invalidate();
        host.UpdateWindow();
        return draws;
    }

    std::vector<StarDraw> draws;
    SHostWnd host{L"LAYOUT:stars_test"};
    SStarsRating* stars = nullptr;
};

} // namespace

TEST_F(StarsRatingTest, ThePointerChoosesTheStarsUpToTheBoundaryItIsBefore)
{
    ShowHost();
    ASSERT_EQ(stars->GetChooseNums(), 2) << "\"0x2\" is hexadecimal";
    // Five stars of 20 with gaps of 4: boundaries at 24, 48, 72, 96 and 120.
    struct Case {
        int x;
        int chosen;
    };
    // The choice follows x / 24 + 1: x = 47 gives 2 and x = 96 gives 5. x = 0 still chooses one
    // star. The last case, 30 after 119, shows that the count can fall as well as rise.
    for (const Case c : {Case{0, 1}, Case{23, 1}, Case{24, 2}, Case{47, 2}, Case{48, 3}, Case{95, 4}, Case{96, 5},
                         Case{119, 5}, Case{30, 2}}) {
        PointAt(stars, c.x);
        EXPECT_EQ(stars->GetChooseNums(), c.chosen) << "pointer at " << c.x;
    }
    // Right of the last boundary (still on the padding) nothing changes.
    PointAt(stars, 72);
    // At 72 the rule gives 4. At 120 and 121 it would give 6, past the five stars; the row is 122
    // wide, so these points lie on its right padding and leave the count at 4.
    ASSERT_EQ(stars->GetChooseNums(), 4);
    for (int x : {120, 121}) {
        PointAt(stars, x);
        EXPECT_EQ(stars->GetChooseNums(), 4) << "pointer at " << x;
    }
}

TEST_F(StarsRatingTest, PaintsAllStarsThenTheChosenOnesAtTheirPlaces)
{
    ShowHost();
    PointAt(stars, 50);
    ASSERT_EQ(stars->GetChooseNums(), 3);
    std::vector<StarDraw> expected;
    // All normal stars are drawn first, then the chosen ones over the same rectangles. Each step
    // is 24 (a 20-pixel star and a 4-pixel gap), starting at the row's own left edge of 10, not
    // after its padding.
    for (int i = 0; i < 5; ++i)
        expected.push_back({L"rec_fore", CRect(10 + i * 24, 10, 30 + i * 24, 30), 0, 255});
    for (int i = 0; i < 3; ++i)
        expected.push_back({L"rec_choose", CRect(10 + i * 24, 10, 30 + i * 24, 30), 0, 255});
    EXPECT_EQ(Repaint(stars), expected);

    // More chosen stars than stars: that many are drawn.
    EXPECT_EQ(stars->SetAttribute(L"starchoosenums", L"7", false), S_OK);
    const std::vector<StarDraw> seven = Repaint(stars);
    // Five normal and seven chosen stars make 12 draws; the seventh chosen star lands at 10 + 6 *
    // 24 = 154, past the last normal star.
    ASSERT_EQ(seven.size(), 12u);
    EXPECT_EQ(seven.back(), (StarDraw{L"rec_choose", CRect(154, 10, 174, 30), 0, 255}));
}

TEST_F(StarsRatingTest, TheRowsSizeIsItsStarsAndGapsPlusThePadding)
{
    ShowHost();
    // The left and right padding are 2 and 4, the top and bottom 3 and 5, so the row is 122 by 28.
    EXPECT_EQ(stars->GetWindowRect().Size(), CSize(5 * 20 + 4 * 4 + 2 + 4, 20 + 3 + 5));
    // Sizes the layout fixes stay.
    SStarsRating* fixed = static_cast<SStarsRating*>(app->CreateWindowByName(L"starsrating"));
    // This control is made by name outside the host; with a fixed 50,30 its measure returns that
    // size even though a star skin is set.
    fixed->SetAttribute(L"size", L"50,30", true);
    fixed->SetAttribute(L"starfore", L"gs_star1", true);
    EXPECT_EQ(fixed->GetDesiredSize(-1, -1), CSize(50, 30));
    fixed->DestroyWindow();
}

TEST_F(StarsRatingTest, AScaleChangeTakesBothSkinsAtTheNewScale)
{
    ShowHost();
    host.GetRoot()->SetScale(200);
    host.UpdateWindow();
    ASSERT_NE(stars->GetStarFore(), nullptr);
    EXPECT_EQ(stars->GetStarFore()->GetScale(), 200);
    EXPECT_EQ(stars->GetStarChoose()->GetScale(), 200);
    // The gap stays in pixels; the padding follows the scale.
    EXPECT_EQ(stars->GetDesiredSize(-1, -1), CSize(5 * 40 + 4 * 4 + 12, 40 + 16));
    // At scale 200 the width is 200 + 16 + 12 (the gap stays 4) and the height is 40 + (3 + 5) * 2
    // = 56. Boundaries are 44 apart now, so x = 27 gives 1 and x = 44 gives 2.
    PointAt(stars, 27);
    EXPECT_EQ(stars->GetChooseNums(), 1) << "boundaries are 44 apart now";
    PointAt(stars, 44);
    EXPECT_EQ(stars->GetChooseNums(), 2);
    const std::vector<StarDraw> drawn = Repaint(stars);
    ASSERT_FALSE(drawn.empty());
    // drawn[1] is the second normal star: the row's place doubles to (20, 20), and the star spans
    // 20 + 44 to 20 + 84, 40 pixels each way.
    EXPECT_EQ(drawn[1].rect, CRect(10 * 2 + 44, 10 * 2, 10 * 2 + 84, 10 * 2 + 40));
}

TEST_F(StarsRatingTest, WithoutTheNormalStarTheRowHasTheKitsSizeIgnoresThePointerAndDrawsOnlyChosenStars)
{
    ShowHost();
    auto* row = host.FindChildByName2<SStarsRating>(L"nofore");
    ASSERT_NE(row, nullptr);
    // It measures as a plain control with the same padding and text does.
    SWindow* alone = app->CreateWindowByName(L"starsrating");
    // The lone row and the plain window get the same padding, text and chosen-star skin. With no
    // starfore, the row must measure like the plain window. A width above 6, the padding alone,
    // shows that the text counted.
    SWindow* plain = app->CreateWindowByName(L"window");
    for (SWindow* w : {alone, plain}) {
        w->SetAttribute(L"size", L"-1,-1", true);
        w->SetAttribute(L"padding", L"2,3,4,5", true);
        w->SetAttribute(L"starchoose", L"rec_choose", true);
        w->SetWindowText(L"five stars");
    }
    EXPECT_EQ(alone->GetDesiredSize(-1, -1), plain->GetDesiredSize(-1, -1));
    EXPECT_GT(plain->GetDesiredSize(-1, -1).cx, 6);
    alone->DestroyWindow();
    plain->DestroyWindow();

    // x = 60 would give 3, but without the normal star the row keeps the 2 from its layout.
    PointAt(row, 60);
    EXPECT_EQ(row->GetChooseNums(), 2);
    const std::vector<StarDraw> drawn = Repaint(row);
    // Only the two chosen stars are drawn, the first at the row's own place.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], (StarDraw{L"rec_choose", CRect(10, 50, 30, 70), 0, 255}));
    EXPECT_EQ(drawn[1].skin, L"rec_choose");
}

TEST_F(StarsRatingTest, AttributesAreCaseBlindAndIntegersDecimalOrHexadecimal)
{
    SStarsRating* row = static_cast<SStarsRating*>(app->CreateWindowByName(L"starsrating"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetStarNums(), 1);
    EXPECT_EQ(row->GetChooseNums(), 1);
    EXPECT_EQ(row->GetStarGap(), 0);
    // Attribute names match in any letter case, and a 0x or 0X prefix marks a hexadecimal integer.
    EXPECT_EQ(row->SetAttribute(L"StarNums", L"0x5", false), S_OK);
    EXPECT_EQ(row->SetAttribute(L"STARGAP", L"12", false), S_OK);
    EXPECT_EQ(row->SetAttribute(L"starChooseNums", L"0X3", false), S_OK);
    EXPECT_EQ(row->GetStarNums(), 5);
    EXPECT_EQ(row->GetStarGap(), 12);
    EXPECT_EQ(row->GetChooseNums(), 3);
    // Values it cannot read leave the field as it was.
    EXPECT_EQ(row->SetAttribute(L"starnums", L"many", false), E_INVALIDARG);
    // An unreadable number or an unknown skin name returns E_INVALIDARG, and the earlier value
    // stays.
    EXPECT_EQ(row->GetStarNums(), 5);
    EXPECT_EQ(row->SetAttribute(L"StarFore", L"gs_star1", false), S_OK);
    EXPECT_EQ(row->SetAttribute(L"starfore", L"no_such_skin", false), E_INVALIDARG);
    ASSERT_NE(row->GetStarFore(), nullptr);
    EXPECT_EQ(row->GetStarFore()->GetName(), L"gs_star1");
    // Others go to the kit's window.
    EXPECT_EQ(row->SetAttribute(L"name", L"row", false), S_FALSE);
    // S_FALSE means the attribute is not the row's own; the base window still applied it, as the
    // name shows, and the row counts as both classes.
    EXPECT_EQ(row->GetName(), L"row");
    EXPECT_TRUE(row->IsClass(L"starsrating"));
    EXPECT_TRUE(row->IsClass(L"window"));
    row->DestroyWindow();
}

TEST_F(StarsRatingTest, TheChosenStarsCoverTheNormalOnesWithTheSkinsOwnAlpha)
{
    ShowHost();
    auto* row = host.FindChildByName2<SStarsRating>(L"real");
    ASSERT_NE(row, nullptr);
    host.UpdateWindow();
    ASSERT_TRUE(backend->WritePng(host.m_hWnd, std::string(RATING_TEST_OUTPUT_DIR) + "/stars_rating.png"));
    SBitmap* frame = backend->GetFrame(host.m_hWnd);
    ASSERT_NE(frame, nullptr);
    // Stars start every 24 pixels from the row's left. So +34 is the middle of the second star
    // (chosen, since two are chosen), +58 is the middle of the unchosen third, and +22 lies in the
    // gap after the first star.
    const CRect r = row->GetWindowRect();
    // The middle of a star: the chosen colour (#E8A317) at half strength
    // over the normal star (#E3E7ED), and the normal star alone after it.
    const COLORREF chosen = frame->GetPixel(r.left + 24 + 10, r.top + 11);
    const COLORREF normal = frame->GetPixel(r.left + 2 * 24 + 10, r.top + 11);
    EXPECT_NEAR(GetRValue(normal), 0xE3, 2);
    EXPECT_NEAR(GetGValue(normal), 0xE7, 2);
    EXPECT_NEAR(GetBValue(normal), 0xED, 2);
    // Half strength over the normal star gives the mean of the two colours, e.g. red (0xE8 + 0xE3)
    // / 2 = 0xE5; the tolerance is wider than for the plain star to allow for rounding in the
    // blend.
    EXPECT_NEAR(GetRValue(chosen), (0xE8 + 0xE3) / 2, 4);
    EXPECT_NEAR(GetGValue(chosen), (0xA3 + 0xE7) / 2, 4);
    EXPECT_NEAR(GetBValue(chosen), (0x17 + 0xED) / 2, 4);
    // Between two stars: the background.
    EXPECT_EQ(frame->GetPixel(r.left + 22, r.top + 11) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(StarsRatingRegistration, RegistersTheRowWithoutReplacingOneThatIsThere)
{
    SObjectFactoryMgr factory;
    // On a fresh factory, the registration makes the starsrating tag create an SStarsRating whose
    // base tag is window.
    RegisterServiceControls(factory);
    SWindow* made = factory.CreateWindowByTag(L"starsrating");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<SStarsRating*>(made), nullptr);
    EXPECT_EQ(factory.BaseTag(L"starsrating", ObjectKind::Window), L"window");
    made->DestroyWindow();

    SObjectFactoryMgr taken;
    // A starsrating tag registered beforehand is kept: after RegisterServiceControls the tag still
    // makes a plain SWindow.
    taken.Register(
        L"starsrating", ObjectKind::Window, [] { return static_cast<SObject*>(new SWindow); }, L"window", true);
    RegisterServiceControls(taken);
    SWindow* other = taken.CreateWindowByTag(L"starsrating");
    EXPECT_EQ(dynamic_cast<SStarsRating*>(other), nullptr);
    other->DestroyWindow();
}
