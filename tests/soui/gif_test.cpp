// Animated skins and the player that runs them on the virtual clock. The
// test GIF has three 8x8 frames: red for 100 ms, green for 200 ms, blue for
// 300 ms, looping.
#include "soui_fixture.h"

#include "soui/anim_decode.h"
#include "soui/controls/gif_player.h"
#include "soui/skin_ani.h"

using namespace SOUI;

namespace {

// Colours as frames hold them once the alpha byte is masked off.
constexpr COLORREF Rgb(BYTE r, BYTE g, BYTE b) { return RGBA(r, g, b, 0); }

// The colour at the centre of each test-GIF frame, in frame order, with alpha masked off.
const COLORREF kFrameColours[] = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255)};
// Each frame's delay in milliseconds, in the same order as kFrameColours.
const UINT kFrameDelays[] = {100, 200, 300};

// Loads a resource's raw bytes. EXPECT instead of ASSERT lets the caller go on with an empty
// string.
std::string Resource(const wchar_t* id)
{
    std::string data;
    EXPECT_TRUE(SApplication::getSingleton().LoadRawBuffer(id, data));
    return data;
}

// Each test starts with three GIF skins (a good one, a truncated one and one whose resource is
// missing) and a shown LAYOUT:gifs host.
class GifTest : public SouiTest {
protected:
    void SetUp() override
    {
        SouiTest::SetUp();
        // Captures debug output only while the skins load, so log holds the errors that loading
        // reported.
        win::StartDebugCapture();
        ASSERT_TRUE(app->GetUiDef().Load("<uidef><skin>"
                                         "<gif name=\"gif_anim\" src=\"GIF:anim\"/>"
                                         "<gif name=\"gif_broken\" src=\"GIF:broken\"/>"
                                         "<gif name=\"gif_missing\" src=\"GIF:nowhere\"/>"
                                         "</skin></uidef>"));
        log = win::StopDebugCapture();
        // The host is created after the skins exist, so its layout can use them.
        host = std::make_unique<SHostWnd>(L"LAYOUT:gifs");
        ASSERT_NE(host->Create(), nullptr);
        host->ShowWindow(SW_SHOWNORMAL);
        backend->Pump();
    }
    void TearDown() override
    {
        // The host is destroyed before the base TearDown, so its players and timers are gone
        // first.
        host.reset();
        SouiTest::TearDown();
    }
    SGifPlayer* Player(const wchar_t* name)
    {
        auto* p = host->FindChildByName2<SGifPlayer>(name);
        EXPECT_NE(p, nullptr) << S_W2U8(name);
        return p;
    }
    // Pumps so the current frame is painted, then reads the control's centre pixel as plain RGB.
    COLORREF Shown(const wchar_t* name)
    {
        backend->Pump();
        const CPoint at = host->FindChildByName(name)->GetWindowRect().CenterPoint();
        return backend->GetFrame(host->m_hWnd)->GetPixel(at.x, at.y) & 0xFFFFFF;
    }

    std::wstring log;
    std::unique_ptr<SHostWnd> host;
};

} // namespace

TEST_F(GifTest, DecodesEveryFrameWithItsDelay)
{
    SAnimFrames frames;
    // An empty error string means the data decoded.
    ASSERT_EQ(DecodeAnimation(Resource(L"GIF:anim"), frames), L"");
    ASSERT_EQ(frames.images.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frames.delays[i], kFrameDelays[i]);
        EXPECT_EQ(frames.images[i]->Size(), CSize(8, 8));
        EXPECT_EQ(frames.images[i]->GetPixel(4, 4) & 0xFFFFFF, kFrameColours[i]) << "frame " << i;
    }
    // A still picture is an animation of one frame.
    ASSERT_EQ(DecodeAnimation(Resource(L"PNG:states"), frames), L"");
    EXPECT_EQ(frames.images.size(), 1u);
    EXPECT_EQ(frames.delays[0], 0u);
}

TEST_F(GifTest, BadDataGivesAClearErrorAndAnEmptySkin)
{
    const std::pair<const char*, std::string> bad[] = {
        {"empty", ""},
        {"cut short", Resource(L"GIF:broken")},
        {"not a picture", "GIF89a but then nothing of the kind"},
    };
    for (const auto& [what, data] : bad) {
        SAnimFrames frames;
        // Each bad input gives a non-empty error and leaves no frames behind.
        EXPECT_NE(DecodeAnimation(data, frames), L"") << what;
        EXPECT_TRUE(frames.images.empty()) << what;
    }
    // The captured load log names the skin and the resource that failed, for both the truncated
    // and the missing source.
    EXPECT_NE(log.find(L"\"gif_broken\" cannot show GIF:broken"), std::wstring::npos) << S_W2U8(log);
    EXPECT_NE(log.find(L"GIF:nowhere: no such resource"), std::wstring::npos) << S_W2U8(log);
    for (const wchar_t* name : {L"gif_broken", L"gif_missing"}) {
        auto* skin = static_cast<SSkinAni*>(app->GetUiDef().GetSkin(name));
        ASSERT_NE(skin, nullptr);
        // A skin that failed to load has no frames and a zero size.
        EXPECT_EQ(skin->GetFrameCount(), 0);
        EXPECT_EQ(skin->GetSkinSize(), CSize());
    }

    // A failed source keeps the frames the skin had.
    auto* good = static_cast<SSkinGif*>(app->GetUiDef().GetSkin(L"gif_anim"));
    // Loading a broken source into a good skin returns E_INVALIDARG, and the skin keeps its three
    // frames.
    EXPECT_EQ(good->SetAttribute(L"src", L"GIF:broken", false), E_INVALIDARG);
    EXPECT_EQ(good->GetFrameCount(), 3);

    // A player given a broken skin shows nothing and runs no timer.
    SGifPlayer* player = Player(L"player");
    // A player accepts a broken animation skin, but it does not play and shows only the white
    // behind it.
    EXPECT_EQ(player->SetAttribute(L"skin", L"gif_broken", false), S_OK);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(Shown(L"player"), Rgb(255, 255, 255));
    // A skin that is not an animation is refused.
    EXPECT_EQ(player->SetAttribute(L"skin", L"skin_btn", false), E_INVALIDARG) << "not an animation";
}

TEST_F(GifTest, CountsTheImagesOfAGifStream)
{
    const std::string anim = Resource(L"GIF:anim");
    // Expected image counts: the full GIF has 3. With its last 2 bytes cut off, the final image is
    // incomplete and only 2 count. Non-GIF data and empty data give -1.
    const std::pair<std::string, int> cases[] = {
        {anim, 3},
        {anim.substr(0, anim.size() - 2), 2}, // the last picture cut short
        {Resource(L"PNG:states"), -1},
        {"", -1},
    };
    for (const auto& [data, count] : cases)
        EXPECT_EQ(CountGifImages(data), count) << data.size() << " bytes";
}

TEST_F(GifTest, LayoutsCreateThePlayerAndTheSkinByTheirTags)
{
    SObjectFactoryMgr& factory = app->GetFactory();
    // Both tags map to the base class they extend: gifplayer to window, and GIF (upper case) to
    // skinani.
    EXPECT_EQ(factory.BaseTag(L"gifplayer", ObjectKind::Window), L"window");
    EXPECT_EQ(factory.BaseTag(L"GIF", ObjectKind::Skin), L"skinani");
    EXPECT_TRUE(app->GetUiDef().GetSkin(L"gif_anim")->IsClass(L"skinani"));
    SGifPlayer* player = Player(L"player"); // written "GifPlayer" in the layout
    EXPECT_STREQ(player->GetObjectClass(), L"gifplayer");
    // A player with no set size takes the 8x8 size of its frames.
    EXPECT_EQ(host->FindChildByName(L"fit")->GetWindowRect().Size(), CSize(8, 8)) << "sized by its frames";
}

TEST_F(GifTest, FramesAdvanceAfterTheirOwnDelaysAndLoop)
{
    SGifPlayer* player = Player(L"player");
    ASSERT_TRUE(player->IsPlaying());
    EXPECT_EQ(Shown(L"player"), kFrameColours[0]);
    // Two rounds check the loop. Frame 2's 300 ms ends at frame 0 through (frame + 1) % 3.
    for (int round = 0; round < 2; ++round)
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_EQ(player->GetCurFrame(), frame);
            // At delay - 1 ms the frame has not changed; the next 1 ms moves it on.
            backend->Advance(kFrameDelays[frame] - 1);
            EXPECT_EQ(player->GetCurFrame(), frame) << "still within frame " << frame << "'s delay";
            EXPECT_EQ(Shown(L"player"), kFrameColours[frame]);
            backend->Advance(1);
            EXPECT_EQ(player->GetCurFrame(), (frame + 1) % 3);
            EXPECT_EQ(Shown(L"player"), kFrameColours[(frame + 1) % 3]);
        }
}

TEST_F(GifTest, WithoutRepeatTheLastFrameStays)
{
    SGifPlayer* once = Player(L"once");
    // After 100 + 200 ms the player reaches frame 2, the last one.
    backend->Advance(100);
    backend->Advance(200);
    EXPECT_EQ(once->GetCurFrame(), 2);
    // Frame 2's own 300 ms ends the run: the player stops on frame 2 and stays there.
    backend->Advance(300);
    EXPECT_EQ(once->GetCurFrame(), 2);
    EXPECT_FALSE(once->IsPlaying());
    for (int i = 0; i < 5; ++i)
        backend->Advance(300);
    EXPECT_EQ(once->GetCurFrame(), 2);
    EXPECT_EQ(Shown(L"once"), kFrameColours[2]);
}

TEST_F(GifTest, PlayersOffScreenHoldTheirFrameAndGoOnWhenShown)
{
    // Builds a show/hide callback for each case. It toggles a control's visibility, or uses a pair
    // of ShowWindow commands for the host.
    const auto showControl = [this](const wchar_t* name) {
        return [this, name](bool show) { host->FindChildByName(name)->SetVisible(show); };
    };
    const auto showHost = [this](int hide, int show) {
        return [this, hide, show](bool shown) { host->ShowWindow(shown ? show : hide); };
    };
    struct Case {
        const char* what;
        const wchar_t* player;
        std::function<void(bool)> show;
    };
    const Case cases[] = {
        {"the player hidden", L"player", showControl(L"player")},
        {"a parent hidden", L"inner", showControl(L"box")},
        {"the host hidden", L"player", showHost(SW_HIDE, SW_SHOWNORMAL)},
        {"the host minimised", L"player", showHost(SW_MINIMIZE, SW_RESTORE)},
    };
    for (const Case& c : cases) {
        SGifPlayer* player = Player(c.player);
        // Frame index just before hiding; it also picks the delay that is waited below.
        const int before = player->GetCurFrame();
        c.show(false);
        // A full second while hidden must neither advance the frame nor keep the player running.
        for (int i = 0; i < 10; ++i)
            backend->Advance(100);
        EXPECT_EQ(player->GetCurFrame(), before) << c.what;
        EXPECT_FALSE(player->IsPlaying()) << c.what;

        c.show(true);
        backend->Pump();
        EXPECT_TRUE(player->IsPlaying()) << c.what;
        // Once shown again, waiting exactly the held frame's delay moves it to the next frame.
        backend->Advance(kFrameDelays[before]);
        EXPECT_EQ(player->GetCurFrame(), (before + 1) % 3) << c.what;
    }
}

TEST_F(GifTest, DestroyedPlayersStopTheirTimer)
{
    SWindow* box = host->FindChildByName(L"box");
    ASSERT_NE(Player(L"inner"), nullptr);
    // Destroys the box's children (which hold inner) and the player, then runs the clock for 1.5
    // seconds.
    box->DestroyAllChildren();
    SGifPlayer* player = Player(L"player");
    host->GetRoot()->DestroyChild(player);
    for (int i = 0; i < 5; ++i)
        backend->Advance(300);
    EXPECT_EQ(host->FindChildByName(L"player"), nullptr);
    // The remaining player still shows its last frame.
    EXPECT_EQ(Player(L"once")->GetCurFrame(), 2) << "the others play on";
}

TEST_F(GifTest, AtAnotherScaleTheFramesGrowAndKeepPlaying)
{
    SGifPlayer* fit = Player(L"fit");
    // At 200 % the 8x8 player grows to 16x16, its skin reports scale 200, and frames still advance
    // on their own delays.
    host->GetRoot()->SetScale(200);
    backend->Pump();
    EXPECT_EQ(fit->GetWindowRect().Size(), CSize(16, 16));
    EXPECT_EQ(fit->GetAniSkin()->GetScale(), 200);
    const int before = fit->GetCurFrame();
    backend->Advance(kFrameDelays[before]);
    EXPECT_EQ(fit->GetCurFrame(), (before + 1) % 3);
}
