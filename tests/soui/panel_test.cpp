/*
 * Checks the scroll bars shared by panels, scroll views and list boxes built from the "panel"
 * layout. It covers which bars show and how the client shrinks for them, and how thumb drags, rail
 * and arrow presses, held buttons, the wheel and keys move the position. It also covers how
 * positions clamp and how bars paint. PanelTest creates the host from that layout after
 * registering RecordingView, whose OnScroll log shows each scroll action code in order. Input is
 * injected through the backend and pumped at once, and time is advanced by hand, so every position
 * can be checked right after each step.
 */
#include "soui_fixture.h"

#include "soui/controls/listbox.h"
#include "soui/factory.h"
#include "soui/scroll_view.h"

using namespace SOUI;

namespace {

// A scroll view that records the scroll actions it receives.
class RecordingView : public SScrollView {
    // Gives the class the XML name recview, under which the fixture registers it with the factory.
    SOUI_CLASS_NAME(SScrollView, L"recview")
public:
    struct Action {
        bool vertical;
        UINT code;
        int pos;
        // Compared member by member, so a test can check a whole recorded action in one EXPECT_EQ.
        bool operator==(const Action&) const = default;
    };
    std::vector<Action> actions;
    // Logs the action before handing it on, so the view still scrolls as a plain scroll view does.
    bool OnScroll(bool vertical, UINT code, int pos) override
    {
        actions.push_back({vertical, code, pos});
        return SScrollView::OnScroll(vertical, code, pos);
    }
};

class PanelHost : public SHostWnd {
public:
    PanelHost() : SHostWnd(L"LAYOUT:panel") {}
};

class PanelTest : public SouiTest {
protected:
    void SetUp() override
    {
        SouiTest::SetUp();
        // Registered before Create so the layout can build RecordingView instances; sv must be one
        // of them.
        app->GetFactory().RegisterWindowClass<RecordingView>();
        ASSERT_NE(host.Create(), nullptr);
        host.ShowWindow(SW_SHOWNORMAL);
        backend->Pump();
        host.UpdateWindow();
        sv = host.FindChildByName2<RecordingView>(L"sv");
        ASSERT_NE(sv, nullptr);
    }
    void TearDown() override
    {
        host.DestroyWindow();
        SouiTest::TearDown();
    }
    // Uses EXPECT rather than ASSERT because gtest's fatal assertions work only in functions
    // returning void. A missing control gives a null result and a recorded failure.
    template <class T = SScrollView>
    T* Ctrl(const wchar_t* name)
    {
        auto* w = host.FindChildByName2<T>(name);
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Each injected message is pumped at once, so positions and states can be checked on the very
    // next line.
    void Mouse(UINT msg, CPoint pt, WPARAM keys = 0)
    {
        ASSERT_TRUE(backend->InjectMouse(host.m_hWnd, msg, pt, keys));
        backend->Pump();
    }
    void Press(CPoint pt) { Mouse(WM_LBUTTONDOWN, pt, MK_LBUTTON); }
    void Release(CPoint pt) { Mouse(WM_LBUTTONUP, pt); }
    void Click(CPoint pt)
    {
        Press(pt);
        Release(pt);
    }
    void Wheel(CPoint pt, int delta)
    {
        ASSERT_TRUE(backend->InjectWheel(host.m_hWnd, pt, delta));
        backend->Pump();
    }
    // Axis and Along let one loop body handle both bars: Axis reads the coordinate along the bar,
    // and Along moves a point d pixels along it.
    static int Axis(bool vertical, CPoint p) { return vertical ? p.y : p.x; }
    static CPoint Along(bool vertical, CPoint p, int d)
    {
        return vertical ? CPoint(p.x, p.y + d) : CPoint(p.x + d, p.y);
    }
    // Updates the window first, so the frame that is read reflects the latest state.
    COLORREF Pixel(CPoint p)
    {
        host.UpdateWindow();
        SBitmap* frame = backend->GetFrame(host.m_hWnd);
        return frame == nullptr ? 0 : frame->GetPixel(p.x, p.y);
    }

    PanelHost host;
    RecordingView* sv = nullptr;
};

} // namespace

// Example "100,81": 81 > 80 needs the vertical bar, which cuts the client to 90 wide; 100 > 90
// then needs the horizontal bar too, leaving 90 x 70. A -2 extent takes the client's size in that
// direction, so "-2,200" gives 90 once the vertical bar shows, and "50,40" reports the full 100 x
// 80 client.
TEST_F(PanelTest, BarsShowOnlyForDirectionsThatDoNotFitAndTheClientShrinksByThem)
{
    struct Case {
        const wchar_t* viewSize;
        bool vertical, horizontal;
        CSize client, view;
    };
    // A 100 x 80 view with bars 10 wide; a bar in one direction can make the other needed.
    const Case cases[] = {
        {L"100,80", false, false, {100, 80}, {100, 80}}, {L"90,200", true, false, {90, 80}, {90, 200}},
        {L"300,70", false, true, {100, 70}, {300, 70}},  {L"100,81", true, true, {90, 70}, {100, 81}},
        {L"300,75", true, true, {90, 70}, {300, 75}},    {L"95,200", true, true, {90, 70}, {95, 200}},
        {L"-2,200", true, false, {90, 80}, {90, 200}},   {L"300,-2", false, true, {100, 70}, {300, 70}},
        {L"-1,-1", false, false, {100, 80}, {100, 80}},  {L"50,40", false, false, {100, 80}, {100, 80}},
    };
    SWindow* root = host.GetRoot();
    // Placed at y 200, so its client rect starts at (0, 200). The initial viewSize is replaced by
    // every case.
    auto* view = static_cast<SScrollView*>(
        root->CreateChildrenFromXml(L"<scrollview pos=\"0,200,100,280\" sbWid=\"10\" viewSize=\"1,1\"/>"));
    ASSERT_NE(view, nullptr);
    host.UpdateWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.viewSize, c.viewSize + wcslen(c.viewSize)));
        // The cases run in turn on the same view, so each must also take away the bars the
        // previous case showed.
        ASSERT_EQ(view->SetAttribute(L"viewSize", c.viewSize, false), S_OK);
        EXPECT_EQ(view->HasScrollBar(true), c.vertical);
        EXPECT_EQ(view->HasScrollBar(false), c.horizontal);
        EXPECT_EQ(view->GetClientRect(), CRect(CPoint(0, 200), c.client));
        EXPECT_EQ(view->GetViewSize(), c.view);
        EXPECT_EQ(view->GetScrollBarRect(true).IsRectEmpty(), !c.vertical);
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        view->GetScrollInfo(si, true);
        // The scroll range covers the view's height and the page is the client's height; for
        // "90,200" that is 0..199 with a page of 80.
        EXPECT_EQ(si.nMax - si.nMin + 1, c.view.cy);
        EXPECT_EQ(si.nPage, static_cast<UINT>(c.client.cy));
    }
}

TEST_F(PanelTest, ThumbDragPagePressesAndArrowsScrollBothDirections)
{
    // Bars 10 wide with 10-pixel arrows: the vertical rail is 50 long for a page
    // of 70 in 200, the horizontal one 70 long for a page of 90 in 300.
    ASSERT_EQ(sv->GetClientRect(), CRect(10, 10, 100, 80));
    // The vertical bar sits to the right of the 90 x 70 client, and the horizontal bar sits below
    // it.
    ASSERT_EQ(sv->GetScrollBarRect(true), CRect(100, 10, 110, 80));
    ASSERT_EQ(sv->GetScrollBarRect(false), CRect(10, 80, 100, 90));
    SWindow* far = host.FindChildByName(L"far");
    struct Case {
        bool vertical;
        int thumbLength, drag, afterDrag, afterPage, last, afterLineUp, afterPageUp;
    };
    // Vertical: the thumb is 50 * 70 / 200 = 17.5, so 17, leaving 33 pixels of travel over 200 -
    // 70 = 130 positions. Dragging 11 pixels gives 11 * 130 / 33 = 43.3, so 43. Page down gives
    // 113, then 183 clamped to 130; a line up gives 115 and a page up 45. Horizontal: the thumb is
    // 70 * 90 / 300 = 21, with 49 pixels of travel over 210 positions; 7 pixels gives 30, then
    // 120, 210, 195 and 105.
    const Case cases[] = {
        // drag 11 px of a 33-px travel over 130 positions; page 70; line 15
        {true, 17, 11, 43, 113, 130, 115, 45},
        // drag 7 px of a 49-px travel over 210 positions; page 90
        {false, 21, 7, 30, 120, 210, 195, 105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertical ? "vertical" : "horizontal");
        const bool v = c.vertical;
        sv->actions.clear();
        // The SB_THUMBTRACK part is the thumb itself; its length is checked against the case
        // before dragging from its centre.
        const CRect thumb = sv->GetSbPartRect(v, SB_THUMBTRACK);
        EXPECT_EQ(v ? thumb.Height() : thumb.Width(), c.thumbLength);
        const CPoint grip = thumb.CenterPoint();
        Press(grip);
        Mouse(WM_MOUSEMOVE, Along(v, grip, c.drag), MK_LBUTTON);
        Release(Along(v, grip, c.drag));
        EXPECT_EQ(sv->GetScrollPos(v), c.afterDrag);
        // The single move records SB_THUMBTRACK first, and the release ends with SB_THUMBPOSITION
        // then SB_ENDSCROLL. The size check guards the indexing below.
        ASSERT_GE(sv->actions.size(), 3u);
        EXPECT_EQ(sv->actions[0], (RecordingView::Action{v, SB_THUMBTRACK, c.afterDrag}));
        EXPECT_EQ(sv->actions[sv->actions.size() - 2], (RecordingView::Action{v, SB_THUMBPOSITION, c.afterDrag}));
        EXPECT_EQ(sv->actions.back().code, SB_ENDSCROLL);
        EXPECT_EQ(Axis(v, sv->GetViewOrigin()), c.afterDrag) << "the view follows";

        const auto pressPart = [&](UINT part) {
            const CRect r = sv->GetSbPartRect(v, part);
            ASSERT_FALSE(r.IsRectEmpty()) << part;
            Click(r.CenterPoint());
        };
        // Rail parts are clicked at their centres. After the second page-down the thumb is at the
        // end, so the page-down part is empty.
        pressPart(SB_PAGEDOWN);
        EXPECT_EQ(sv->GetScrollPos(v), c.afterPage);
        pressPart(SB_PAGEDOWN);
        EXPECT_EQ(sv->GetScrollPos(v), c.last) << "clamped at the end";
        EXPECT_TRUE(sv->GetSbPartRect(v, SB_PAGEDOWN).IsRectEmpty()) << "the thumb sits at the end";
        pressPart(SB_LINEUP);
        EXPECT_EQ(sv->GetScrollPos(v), c.afterLineUp);
        pressPart(SB_PAGEUP);
        EXPECT_EQ(sv->GetScrollPos(v), c.afterPageUp);
    }
    // The child far occupies content 280,180 to 300,200. With the origin at (105, 45) and the
    // client starting at (10, 10), it lands at 185,145 to 205,165.
    EXPECT_EQ(far->GetWindowRect(), CRect(10 + 280 - 105, 10 + 180 - 45, 10 + 300 - 105, 10 + 200 - 45));
    // Dragging the thumb past the rail's end stops at the last position.
    const CPoint grip = sv->GetSbPartRect(true, SB_THUMBTRACK).CenterPoint();
    Press(grip);
    // The 60-pixel sideways drift does not move the horizontal bar, which keeps 105 from the
    // horizontal case.
    Mouse(WM_MOUSEMOVE, CPoint(grip.x + 60, grip.y + 500), MK_LBUTTON);
    Release(CPoint(grip.x + 60, grip.y + 500));
    EXPECT_EQ(sv->GetScrollPos(true), 130);
    EXPECT_EQ(sv->GetScrollPos(false), 105) << "only along the bar";

    // A release that never arrived (the button came up elsewhere) ends the drag
    // at the next move without the button.
    sv->SetViewOrigin(CPoint(0, 0));
    // Drags from position 0 again. The second move carries no MK_LBUTTON, as when the button came
    // up outside the window.
    const CPoint start = sv->GetSbPartRect(true, SB_THUMBTRACK).CenterPoint();
    Press(start);
    Mouse(WM_MOUSEMOVE, CPoint(start.x, start.y + 3), MK_LBUTTON);
    const int dragged = sv->GetScrollPos(true);
    EXPECT_GT(dragged, 0);
    Mouse(WM_MOUSEMOVE, CPoint(start.x, start.y + 20));
    EXPECT_EQ(sv->GetScrollPos(true), dragged);
    // Ending the drag this way still records SB_ENDSCROLL and keeps the dragged position.
    EXPECT_EQ(sv->actions.back().code, SB_ENDSCROLL);
    Mouse(WM_MOUSEMOVE, CPoint(start.x, start.y + 25), MK_LBUTTON);
    EXPECT_EQ(sv->GetScrollPos(true), dragged) << "no longer dragging";
}

TEST_F(PanelTest, HeldArrowsAndRailsRepeatUntilReleasedOrLeft)
{
    // Holding the down arrow scrolls 15 at once, waits 400 ms, then repeats every 50 ms: 15, then
    // 30 at 400 ms, then 45 and 60 after two more steps.
    const CPoint down = sv->GetSbPartRect(true, SB_LINEDOWN).CenterPoint();
    Press(down);
    EXPECT_EQ(sv->GetScrollPos(true), 15);
    backend->Advance(399);
    EXPECT_EQ(sv->GetScrollPos(true), 15) << "a pause before repeating";
    backend->Advance(1);
    EXPECT_EQ(sv->GetScrollPos(true), 30);
    backend->Advance(50);
    backend->Advance(50);
    EXPECT_EQ(sv->GetScrollPos(true), 60) << "then every 50 ms";
    // Off the arrow nothing repeats; back on it, it goes on.
    Mouse(WM_MOUSEMOVE, CPoint(50, 50), MK_LBUTTON);
    // While the pointer is off the arrow, 100 ms pass with no scrolling. Back on the arrow, the
    // next 50 ms gives 75.
    backend->Advance(100);
    EXPECT_EQ(sv->GetScrollPos(true), 60);
    Mouse(WM_MOUSEMOVE, down, MK_LBUTTON);
    backend->Advance(50);
    EXPECT_EQ(sv->GetScrollPos(true), 75);
    Release(down);
    backend->Advance(500);
    EXPECT_EQ(sv->GetScrollPos(true), 75);

    // Paging repeats until the thumb reaches the mouse.
    sv->SetViewOrigin(CPoint(0, 0));
    // (105, 69) is on the vertical rail just above the down arrow at 70 to 80. The press pages
    // once to 70, and the repeat after 400 ms reaches 140, clamped to 130. The thumb then spans 53
    // to 70 and covers the pointer, so paging stops.
    const CPoint nearEnd(105, 69);
    Press(nearEnd);
    EXPECT_EQ(sv->GetScrollPos(true), 70);
    backend->Advance(400);
    EXPECT_EQ(sv->GetScrollPos(true), 130);
    EXPECT_TRUE(sv->GetSbPartRect(true, SB_THUMBTRACK).PtInRect(nearEnd));
    backend->Advance(400);
    Release(nearEnd);
    EXPECT_EQ(sv->GetScrollPos(true), 130);
}

TEST_F(PanelTest, WheelScrollsTheShownBarAndPassesOnWhenThereIsNone)
{
    // inner_div shows no bars, so the wheel over it scrolls its parent sv by one 15-pixel line per
    // notch.
    const CPoint overDiv = Ctrl<SWindow>(L"inner_div")->GetWindowRect().CenterPoint();
    Wheel(overDiv, -WHEEL_DELTA);
    EXPECT_EQ(sv->GetScrollPos(true), 15) << "a div without bars passes the wheel to its parent";
    // Half a notch scrolls half a line, 15 / 2 truncated to 7, so the position goes from 15 to 22.
    Wheel(CPoint(50, 50), -WHEEL_DELTA / 2);
    EXPECT_EQ(sv->GetScrollPos(true), 22) << "half a notch, half the speed";
    Wheel(CPoint(50, 50), 10 * WHEEL_DELTA);
    EXPECT_EQ(sv->GetScrollPos(true), 0) << "clamped";
    bool handled = false;
    // The delta goes in the high word of wParam, as in a real WM_MOUSEHWHEEL; a positive delta
    // scrolls right by a line.
    sv->SSendMessage(WM_MOUSEHWHEEL, static_cast<WPARAM>(WHEEL_DELTA) << 16, 0, &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(sv->GetScrollPos(false), 15) << "the horizontal wheel turns right";

    // A view that only scrolls sideways takes the wheel sideways (10 a notch
    // from the UI definition's defaults for scroll views).
    auto* sideways = Ctrl(L"sideways");
    ASSERT_FALSE(sideways->HasScrollBar(true));
    Wheel(sideways->GetClientRect().CenterPoint(), -WHEEL_DELTA);
    EXPECT_EQ(sideways->GetScrollPos(false), 10);

    // Bars not allowed: nothing scrolls and the wheel is not taken.
    auto* nobars = Ctrl(L"nobars");
    EXPECT_FALSE(nobars->HasScrollBar(true) || nobars->HasScrollBar(false));
    EXPECT_EQ(nobars->GetClientRect(), nobars->GetWindowRect());
    // The cast to WORD keeps the 16-bit form of the negative delta, so shifting it places it in
    // the high word as a real wheel message does.
    nobars->SSendMessage(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(-WHEEL_DELTA)) << 16, 0, &handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(nobars->GetViewOrigin(), CPoint(0, 0));
}

// OnScroll returns whether the position moved. It returns false for SB_LINEUP at 0, for
// SB_ENDSCROLL and for SB_LINEDOWN at 130.
TEST_F(PanelTest, ActionCodesMoveThePositionAndPositionsClamp)
{
    struct Case {
        int start;
        UINT code;
        int pos, expected;
        bool changed;
    };
    // Vertically: range 0..199, page 70, so positions 0..130; a line is 15.
    const Case cases[] = {
        {0, SB_LINEDOWN, 0, 15, true},     {0, SB_LINEUP, 0, 0, false},         {100, SB_PAGEDOWN, 0, 130, true},
        {100, SB_PAGEUP, 0, 30, true},     {50, SB_THUMBTRACK, 500, 130, true}, {50, SB_THUMBPOSITION, -5, 0, true},
        {50, SB_TOP, 0, 0, true},          {50, SB_BOTTOM, 0, 130, true},       {50, SB_ENDSCROLL, 90, 50, false},
        {130, SB_LINEDOWN, 0, 130, false},
    };
    // Each case resets the origin first, so the cases do not depend on each other. SB_ENDSCROLL
    // ignores its position argument: 90 leaves the view at 50.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " from " << c.start);
        sv->SetViewOrigin(CPoint(0, c.start));
        EXPECT_EQ(sv->OnScroll(true, c.code, c.pos), c.changed);
        EXPECT_EQ(sv->GetScrollPos(true), c.expected);
        EXPECT_EQ(sv->GetViewOrigin().y, c.expected);
    }
    SCROLLINFO si;
    si.fMask = SIF_TRACKPOS;
    // After a track, the track position reads back as given, 77 here.
    sv->OnScroll(true, SB_THUMBTRACK, 77);
    sv->GetScrollInfo(si, true);
    EXPECT_EQ(si.nTrackPos, 77);

    // The keys of a focused panel.
    sv->SetViewOrigin(CPoint(0, 0));
    sv->SetFocus();
    // The keys act in turn from (0, 0): down a line to 15, page down by 70 to 85, End to 130, Home
    // to 0, then right and left by a 15-pixel line on x.
    const std::tuple<UINT, int, int> keys[] = {
        {VK_DOWN, 0, 15}, {VK_NEXT, 0, 85}, {VK_END, 0, 130}, {VK_HOME, 0, 0}, {VK_RIGHT, 15, 0}, {VK_LEFT, 0, 0},
    };
    for (const auto& [vk, x, y] : keys) {
        ASSERT_TRUE(backend->InjectKey(vk));
        backend->Pump();
        EXPECT_EQ(sv->GetViewOrigin(), CPoint(x, y)) << "key " << vk;
    }
}

// plain is a div whose bar appears only through its scroll info. Its child fills the client, so
// the child's rectangle shows how much width or height a bar takes.
TEST_F(PanelTest, ScrollInfoShowsAndHidesAPlainDivsBarAndItsChildrenFollow)
{
    auto* plain = Ctrl<SPanel>(L"plain");
    SWindow* child = host.FindChildByName(L"plain_child");
    EXPECT_FALSE(plain->HasScrollBar(true)) << "a div shows no bar by itself";
    EXPECT_EQ(child->GetWindowRect(), CRect(230, 10, 330, 90));

    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 199;
    si.nPage = 80;
    si.nPos = 500;
    // nPos 500 clamps to max - page + 1 = 199 - 80 + 1 = 120. The bar is 8 wide and is taken from
    // the child's right edge, 330 - 8 = 322.
    plain->SetScrollInfo(si, true);
    EXPECT_TRUE(plain->HasScrollBar(true));
    EXPECT_EQ(plain->GetScrollPos(true), 120) << "clamped to max - page + 1";
    EXPECT_EQ(plain->GetScrollBarRect(true), CRect(322, 10, 330, 90));
    EXPECT_EQ(child->GetWindowRect(), CRect(230, 10, 322, 90)) << "the client lost the bar's width";

    // SetScrollPos returns whether the position changed: 120 is already set, and -7 clamps to 0.
    EXPECT_FALSE(plain->SetScrollPos(true, 120, true));
    EXPECT_TRUE(plain->SetScrollPos(true, -7, true));
    EXPECT_EQ(plain->GetScrollPos(true), 0);
    plain->SetScrollPos(true, 100, true);
    // From position 100, the range 0..149 allows at most 149 - 80 + 1 = 70.
    plain->SetScrollRange(true, 0, 149, true);
    EXPECT_EQ(plain->GetScrollPos(true), 70) << "a shorter range pulls the position in";
    int lo = -1, hi = -1;
    plain->GetScrollRange(true, &lo, &hi);
    EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(0, 149));

    // At a scale of 200 the 8-dp bar takes 16 pixels, so the bar starts at 330 - 16 = 314.
    plain->SetScale(200);
    EXPECT_EQ(plain->GetScrollBarRect(true), CRect(314, 10, 330, 90)) << "the width is in dp";
    EXPECT_EQ(child->GetWindowRect(), CRect(230, 10, 314, 90));
    plain->SetScale(100);

    // A range of 80 fits within the page of 80, so the bar hides, the position returns to 0 and
    // the child regains its full width.
    plain->SetScrollRange(true, 0, 79, true);
    EXPECT_FALSE(plain->HasScrollBar(true)) << "the page holds the whole range";
    EXPECT_EQ(plain->GetScrollPos(true), 0);
    EXPECT_EQ(child->GetWindowRect(), CRect(230, 10, 330, 90));

    // Bars that are not allowed never show.
    plain->EnableScrollBar(SSB_HORZ);
    // With only the horizontal bar enabled, even a long vertical range shows no vertical bar.
    plain->SetScrollRange(true, 0, 999, true);
    EXPECT_FALSE(plain->HasScrollBar(true));
    si.fMask = SIF_RANGE | SIF_PAGE;
    // nMin stays 0 from the earlier call. The range 0..299 with a page of 100 shows the horizontal
    // bar, which takes 8 pixels off the child's height, 90 - 8 = 82.
    si.nMax = 299;
    si.nPage = 100;
    plain->SetScrollInfo(si, false);
    EXPECT_TRUE(plain->HasScrollBar(false));
    EXPECT_EQ(child->GetWindowRect(), CRect(230, 10, 330, 82));
}

// fits sizes its view to its content, so one more 30-pixel row with a -2 width pushes the content
// past the client's height.
TEST_F(PanelTest, AScrollViewOfContentSizeGetsItsBarWhenTheContentOutgrowsIt)
{
    auto* fits = Ctrl(L"fits");
    SWindow* row1 = host.FindChildByName(L"row1");
    EXPECT_FALSE(fits->HasScrollBar(true));
    EXPECT_EQ(row1->GetWindowRect(), CRect(120, 10, 220, 40));
    // After the added row the view is 90 x 90, three 30-pixel rows, and row1 narrows from 100 to
    // 90 as the vertical bar takes 10.
    fits->CreateChildrenFromXml(L"<window size=\"-2,30\"/>");
    host.UpdateWindow();
    EXPECT_TRUE(fits->HasScrollBar(true));
    EXPECT_FALSE(fits->HasScrollBar(false)) << "the rows follow the narrower client";
    EXPECT_EQ(fits->GetViewSize(), CSize(90, 90));
    EXPECT_EQ(row1->GetWindowRect(), CRect(120, 10, 210, 40));
    // One notch down moves row1 up by 10, from top 10 to top 0.
    Wheel(row1->GetWindowRect().CenterPoint(), -WHEEL_DELTA);
    EXPECT_EQ(row1->GetWindowRect(), CRect(120, 0, 210, 30));
}

TEST_F(PanelTest, BarsPaintTheirSkinOrPlainColoursAndShowHoverAndPress)
{
    auto* skinned = Ctrl(L"skinned");
    const CRect bar = skinned->GetScrollBarRect(true);
    // The skinned view's bar starts 40 pixels below the view's top at 100 and is 7 wide, while the
    // client keeps the full height beside it.
    EXPECT_EQ(bar, CRect(103, 140, 110, 180)) << "sbTop moves the bar's start down";
    EXPECT_EQ(skinned->GetClientRect(), CRect(10, 100, 103, 180)) << "the client keeps the strip above the bar";
    const CRect thumb = skinned->GetSbPartRect(true, SB_THUMBTRACK);
    EXPECT_EQ(thumb, CRect(103, 140, 110, 148));
    // The thumb and rail pixels come from the scroll bar skin. (106, 120) lies in the bar's column
    // above its start, and there the pixel is white.
    EXPECT_EQ(Pixel(thumb.CenterPoint()), RGBA(255, 0, 0, 255));
    EXPECT_EQ(Pixel(CPoint(106, 170)), RGBA(0, 255, 0, 255)) << "the rail";
    EXPECT_EQ(Pixel(CPoint(106, 120)), RGBA(255, 255, 255, 255)) << "above the bar";

    // Each refused value returns E_INVALIDARG: a skin that is not a scroll bar skin, an unknown
    // skin, a negative width and an sbEnable of 4.
    EXPECT_EQ(skinned->SetAttribute(L"sbSkin", L"skin_btn", false), E_INVALIDARG) << "not a scroll bar skin";
    EXPECT_EQ(skinned->SetAttribute(L"sbSkin", L"no_such_skin", false), E_INVALIDARG);
    EXPECT_EQ(skinned->SetAttribute(L"sbWid", L"-2", false), E_INVALIDARG);
    EXPECT_EQ(skinned->SetAttribute(L"sbEnable", L"4", false), E_INVALIDARG);
    EXPECT_EQ(skinned->GetScrollBarRect(true), bar) << "refused values change nothing";

    // Plain colours: the thumb darkens under the mouse and darker while pressed.
    const CPoint grip = sv->GetSbPartRect(true, SB_THUMBTRACK).CenterPoint();
    // In plain colours the thumb is grey a0, 80 under the pointer and 60 while pressed; moving
    // away after the release restores a0.
    EXPECT_EQ(Pixel(grip), RGBA(0xa0, 0xa0, 0xa0, 255));
    Mouse(WM_MOUSEMOVE, grip);
    EXPECT_EQ(Pixel(grip), RGBA(0x80, 0x80, 0x80, 255));
    Press(grip);
    EXPECT_EQ(Pixel(grip), RGBA(0x60, 0x60, 0x60, 255));
    Release(grip);
    Mouse(WM_MOUSEMOVE, CPoint(50, 50));
    EXPECT_EQ(Pixel(grip), RGBA(0xa0, 0xa0, 0xa0, 255));
    EXPECT_NE(Pixel(sv->GetSbPartRect(false, SB_PAGEDOWN).CenterPoint()), RGBA(255, 255, 255, 255))
        << "the horizontal bar paints too";
}

// A list box answers to each class name listed here, down to window, while a plain div is not a
// scroll view.
TEST_F(PanelTest, ListsAndViewsAreDivsAndEveryDivIsAPanel)
{
    SListBox list;
    for (const wchar_t* name : {L"listbox", L"scrollview", L"div", L"window"})
        EXPECT_TRUE(list.IsClass(name)) << name;
    EXPECT_FALSE(Ctrl<SPanel>(L"plain")->IsClass(L"scrollview"));
    EXPECT_NE(Ctrl<SPanel>(L"inner_div"), nullptr);
}

// Five 20-pixel items in a 60-pixel-tall list need a vertical bar, and scrollSpeed 30 makes one
// notch scroll 30 pixels.
TEST_F(PanelTest, AListBoxScrollsOnThePanelAndItsBarEndsTheItemHover)
{
    auto* list = static_cast<SListBox*>(host.GetRoot()->CreateChildrenFromXml(
        L"<listbox pos=\"0,200,100,260\" itemHeight=\"20\" hotTrack=\"1\" scrollSpeed=\"30\">"
        L"<items><item text=\"a\"/><item text=\"b\"/><item text=\"c\"/><item text=\"d\"/><item text=\"e\"/></items>"
        L"</listbox>"));
    ASSERT_NE(list, nullptr);
    host.UpdateWindow();
    // The default bar is 8 wide, so the items span x 0 to 92.
    EXPECT_EQ(list->GetScrollBarRect(true), CRect(92, 200, 100, 260)) << "8 wide by default";
    EXPECT_EQ(list->GetItemRect(0), CRect(0, 200, 92, 220));
    Wheel(CPoint(40, 230), -WHEEL_DELTA);
    // After scrolling by 30 the top item is 30 / 20 = 1, and y 205 lies 5 + 30 = 35 into the
    // content, which is item 1.
    EXPECT_EQ(list->GetTopIndex(), 1);
    EXPECT_EQ(list->HitTest(CPoint(40, 205)), 1);
    Mouse(WM_MOUSEMOVE, CPoint(40, 245));
    EXPECT_EQ(list->GetHoverItem(), 3) << "75 px into the list, scrolled by 30";
    Mouse(WM_MOUSEMOVE, CPoint(95, 245));
    // x 95 is on the bar, which spans 92 to 100, so the hover item is cleared and hit testing
    // finds no item.
    EXPECT_EQ(list->GetHoverItem(), -1) << "the bar is not an item";
    EXPECT_EQ(list->HitTest(CPoint(95, 245)), -1);
}
