// The edit's caret blink, alignment, per-state looks and what the
// product's own edits build on.
#include "soui_fixture.h"

#include "soui/controls/edit.h"
#include "soui/panel.h"

using namespace SOUI;

namespace {

// A desktop that says how fast carets blink.
class BlinkBackend : public SHeadlessBackend {
public:
    // Reports blinkMs to the kit as the desktop's caret blink period. The tests set it before
    // focusing an edit: 0 means the desktop gives no rate, so the kit uses its own 530 ms.
    // INFINITE asks for a caret that never blinks.
    UINT GetCaretBlinkTime() const override { return blinkMs; }
    // Starts at 0, so a test that never sets it runs at the kit's own 530 ms period.
    UINT blinkMs = 0;
};

// Host for the LAYOUT:edits layout that keeps a log of every event reaching it, for tests that
// check whether an event got past the edit.
class EditHost : public SHostWnd {
public:
    EditHost() : SHostWnd(L"LAYOUT:edits") {}
    std::vector<std::pair<int, std::wstring>> events;

protected:
    bool OnEvent(EventArgs& evt) override
    {
        // Stores each event as its id and the name of the window that sent it. The context-menu
        // test counts matching pairs in this log.
        events.emplace_back(evt.id, evt.nameFrom);
        // This override only observes: it never reports an event as handled.
        return false;
    }
};

// Colours as frames hold them once the alpha byte is masked off.
constexpr COLORREF Rgb(BYTE r, BYTE g, BYTE b) { return RGBA(r, g, b, 0); }

// A pixel counts as ink only when all three channels are below 160. White (255, 255, 255) is not
// ink, and neither is pure red (255, 0, 0) or pure blue, because one channel is 255. So the
// state-colour test counts red and blue text with its own thresholds.
bool IsInk(COLORREF c) { return GetRValue(c) < 160 && GetGValue(c) < 160 && GetBValue(c) < 160; }

// Runs every test on a BlinkBackend, so each test can choose the desktop's blink rate and drive
// the virtual clock with Advance.
class EditTest : public SouiTest {
protected:
    void SetUp() override
    {
        SouiTest::SetUp();
        // The backend must be installed before host.Create so the window is created on it and its
        // timers run on its clock. The base fixture's backend pointer is aimed at the same object.
        SetBackend(&blink);
        backend = &blink;
        ASSERT_NE(host.Create(), nullptr);
        host.ShowWindow(SW_SHOWNORMAL);
        // Runs the messages from creating and showing the window, so the edits are laid out and
        // painted before a test reads positions or pixels.
        backend->Pump();
    }
    void TearDown() override
    {
        // The window is destroyed while blink is still installed, because its timers and caret
        // live on that backend.
        host.DestroyWindow();
        SouiTest::TearDown();
        // Puts the shared headless backend back, because blink is a member that is destroyed with
        // this fixture.
        SetBackend(&HeadlessBackend());
    }
    SEdit* Edit(const wchar_t* name)
    {
        // Looks the control up by name as an SEdit. EXPECT_NE instead of ASSERT lets the test go
        // on, and it then fails on the returned null.
        auto* w = host.FindChildByName2<SEdit>(name);
        EXPECT_NE(w, nullptr);
        return w;
    }
    void Click(const wchar_t* name)
    {
        // Clicks the centre of the named control's rectangle, then pumps so the focus change and
        // the repaint are done before the caller checks anything.
        ASSERT_TRUE(blink.InjectClick(host.m_hWnd, host.FindChildByName(name)->GetWindowRect().CenterPoint()));
        blink.Pump();
    }
    SBitmap* Frame()
    {
        // Pumps first so pending paints reach the frame before pixels are read.
        blink.Pump();
        SBitmap* frame = blink.GetFrame(host.m_hWnd);
        EXPECT_NE(frame, nullptr);
        return frame;
    }
    // Dark pixels inside the edit, borders left out.
    int InkInside(const wchar_t* name)
    {
        // The scan skips the outer one-pixel ring. A 100x24 rectangle, for example, scans 98x22 =
        // 2156 pixels, so border pixels are never counted as text or caret.
        const CRect rc = host.FindChildByName(name)->GetWindowRect();
        SBitmap* frame = Frame();
        int ink = 0;
        for (int y = rc.top + 1; y < rc.bottom - 1; ++y)
            for (int x = rc.left + 1; x < rc.right - 1; ++x)
                ink += IsInk(frame->GetPixel(x, y)) ? 1 : 0;
        return ink;
    }
    // The leftmost and rightmost columns with ink inside the edit.
    std::pair<int, int> InkColumns(const wchar_t* name)
    {
        // Scans column by column from left to right and stops each column at its first ink pixel.
        // Both results stay -1 when the edit has no ink at all.
        const CRect rc = host.FindChildByName(name)->GetWindowRect();
        SBitmap* frame = Frame();
        int first = -1, last = -1;
        for (int x = rc.left + 1; x < rc.right - 1; ++x)
            for (int y = rc.top + 1; y < rc.bottom - 1; ++y)
                if (IsInk(frame->GetPixel(x, y))) {
                    // first is set only at the first inked column; last moves to every later inked
                    // column.
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
        return {first, last};
    }

    // blink is declared before host, so host is destroyed first while its backend still exists.
    BlinkBackend blink;
    EditHost host;
};

} // namespace

TEST_F(EditTest, CaretBlinksAtTheDesktopRateOnlyWhileFocused)
{
    // 0: the desktop does not say, so the kit's own rate applies.
    for (const UINT desktop : {0u, 200u}) {
        // Set before the click, so the edit reads this rate when it gains the focus.
        blink.blinkMs = desktop;
        // A desktop value of 0 falls back to the kit's 530 ms. Any other value is the period
        // itself, for example 200 ms.
        const UINT period = desktop == 0 ? 530 : desktop;
        SEdit* edit = Edit(L"e_empty");
        // The empty, unfocused edit paints no ink at all.
        EXPECT_EQ(InkInside(L"e_empty"), 0);
        // Three whole periods without focus must not start a blink.
        blink.Advance(period * 3);
        EXPECT_FALSE(edit->IsCaretShown()) << "no caret without the focus";

        Click(L"e_empty");
        EXPECT_TRUE(edit->IsCaretShown());
        EXPECT_GT(InkInside(L"e_empty"), 5) << "the caret is drawn at once";
        // Shown for period - 1 ms after the click and hidden at exactly period ms. For 200 this is
        // 199 ms shown, then hidden at 200.
        blink.Advance(period - 1);
        EXPECT_TRUE(edit->IsCaretShown());
        blink.Advance(1);
        EXPECT_FALSE(edit->IsCaretShown()) << "after " << period << " ms the caret hides";
        EXPECT_EQ(InkInside(L"e_empty"), 0);
        // One more period brings the caret back, so the caret alternates on whole periods.
        blink.Advance(period);
        EXPECT_TRUE(edit->IsCaretShown());
        EXPECT_GT(InkInside(L"e_empty"), 5);

        // Moving the focus elsewhere stops the blink: the caret stays hidden and unpainted for
        // four periods.
        Click(L"other");
        EXPECT_FALSE(edit->IsFocused());
        for (int i = 0; i < 4; ++i) {
            blink.Advance(period);
            EXPECT_FALSE(edit->IsCaretShown());
            EXPECT_EQ(InkInside(L"e_empty"), 0);
        }
    }
}

TEST_F(EditTest, KeysAndClicksShowTheCaretAgainForAWholePeriod)
{
    SEdit* edit = Edit(L"e_empty");
    Click(L"e_empty");
    // Waits into the hidden half of the default 530 ms cycle. The ASSERT inside the lambda only
    // leaves the lambda, not the test.
    const auto hiddenPhase = [&] {
        if (edit->IsCaretShown())
            blink.Advance(530);
        ASSERT_FALSE(edit->IsCaretShown());
    };
    const std::pair<const char*, std::function<void()>> inputs[] = {
        {"a typed character", [&] { blink.InjectChar(L'x'); }},
        {"a caret key", [&] { blink.InjectKey(VK_HOME); }},
        {"a click", [&] { blink.InjectClick(host.m_hWnd, edit->GetWindowRect().CenterPoint()); }},
    };
    for (const auto& [what, input] : inputs) {
        hiddenPhase();
        // Each input arrives while the caret is hidden. It must show the caret at once and restart
        // the count from 0.
        input();
        blink.Pump();
        EXPECT_TRUE(edit->IsCaretShown()) << what;
        // Still shown 529 ms after the input and hidden at 530. So the input started a new full
        // period; it did not just end the hidden phase early.
        blink.Advance(529);
        EXPECT_TRUE(edit->IsCaretShown()) << what << " restarts the period";
        blink.Advance(1);
        EXPECT_FALSE(edit->IsCaretShown()) << what;
    }
}

TEST_F(EditTest, SteadyCaretWhenTheDesktopTurnsBlinkingOffAndNoneWhenReadOnly)
{
    // With INFINITE the caret stays up across five seconds of virtual time.
    blink.blinkMs = INFINITE;
    SEdit* edit = Edit(L"e_empty");
    Click(L"e_empty");
    for (int i = 0; i < 5; ++i) {
        blink.Advance(1000);
        EXPECT_TRUE(edit->IsCaretShown());
    }
    // Turning readOnly on while the edit has the focus hides the caret at once. The edit is empty,
    // so nothing is painted either.
    edit->SetAttribute(L"readOnly", L"1", false);
    EXPECT_FALSE(edit->IsCaretShown());
    EXPECT_EQ(InkInside(L"e_empty"), 0);
}

TEST_F(EditTest, AlignPlacesTextCueAndCaretClicks)
{
    // Each case gives an expected gap from one edge; a gap of -1 skips that edge.
    struct Case {
        const wchar_t* name;
        int leftGap;  // from the edit's left edge to the first ink; -1: not checked
        int rightGap; // from the last ink to the right edge; -1: not checked
    };
    const Case cases[] = {
        {L"e_left", 3, -1}, {L"e_right", -1, 3}, {L"e_cue", -1, 3}, // the cue text follows the alignment too
    };
    for (const Case& c : cases) {
        const CRect rc = host.FindChildByName(c.name)->GetWindowRect();
        const auto [first, last] = InkColumns(c.name);
        // Stops the test when the edit shows no ink, because the gap checks below would read first
        // = -1.
        ASSERT_GE(first, 0) << "text shows in " << S_W2U8(c.name);
        if (c.leftGap >= 0) {
            EXPECT_GE(first - rc.left, c.leftGap);
            // The left gap may be up to 3 pixels over its expected value, so 3 to 6 pixels pass.
            EXPECT_LE(first - rc.left, c.leftGap + 3) << S_W2U8(c.name);
        }
        if (c.rightGap >= 0) {
            // The gap is measured to the edge's last column. With rc.right = 200 and last = 193
            // the gap is 6, within the allowed 3 to 8.
            EXPECT_GE(rc.right - 1 - last, c.rightGap);
            EXPECT_LE(rc.right - 1 - last, c.rightGap + 5) << S_W2U8(c.name);
        }
    }
    const CRect centred = host.FindChildByName(L"e_center")->GetWindowRect();
    const auto [first, last] = InkColumns(L"e_center");
    // Centred text: the middle of the inked span lies within 2 pixels of the rectangle's centre.
    EXPECT_NEAR((first + last) / 2.0, centred.CenterPoint().x, 2.0);

    // Clicks find the characters where they are drawn.
    SEdit* right = Edit(L"e_right");
    const CRect rc = right->GetWindowRect();
    const int y = rc.CenterPoint().y;
    // Pairs of click x and expected caret position. A point near the left edge of this
    // right-aligned edit and the point just left of its first ink both give position 0, because
    // clicks are placed by where the text is drawn. A point at the right edge gives 2.
    const std::pair<int, int> clicks[] = {{rc.left + 5, 0}, {rc.right - 2, 2}, {InkColumns(L"e_right").first - 1, 0}};
    for (const auto& [x, caret] : clicks) {
        blink.InjectClick(host.m_hWnd, CPoint(x, y));
        blink.Pump();
        EXPECT_EQ(right->GetCaret(), caret) << "click at x " << x;
    }
}

TEST_F(EditTest, CaretAfterTextWiderThanTheEditStaysInside)
{
    SEdit* edit = Edit(L"e_empty");
    Click(L"e_empty");
    // Thirty wide characters make the text wider than the edit, so the caret sits at the end of
    // text that overflows the edit.
    for (int i = 0; i < 30; ++i)
        blink.InjectChar(L'm');
    blink.Pump();
    ASSERT_TRUE(edit->IsCaretShown());
    const CRect rc = edit->GetWindowRect();
    const auto darkInColumn = [&](int x) {
        SBitmap* frame = Frame();
        int n = 0;
        for (int y = rc.top + 1; y < rc.bottom - 1; ++y)
            n += IsInk(frame->GetPixel(x, y)) ? 1 : 0;
        return n;
    };
    // The caret after the last character takes the last column before the 3-pixel inset.
    const int column = rc.right - 4;
    // The ink in that column while the caret shows. It is compared after the caret hides, so any
    // text ink in the column cancels out.
    const int shown = darkInColumn(column);
    blink.Advance(530);
    ASSERT_FALSE(edit->IsCaretShown());
    // The column must lose more than 8 ink pixels when the caret hides, which shows that the caret
    // was painted there and not clipped away.
    EXPECT_GT(shown, darkInColumn(column) + 8) << "the caret is drawn, not clipped away";
}

TEST_F(EditTest, TextColourFollowsTheStateAndDisablingDropsTheFocus)
{
    SEdit* edit = Edit(L"e_state");
    // Counts clearly red pixels (R > 200, G and B < 80) and clearly blue pixels (B > 200, R and G
    // < 80) inside the border.
    const auto colours = [&] {
        const CRect rc = edit->GetWindowRect();
        SBitmap* frame = Frame();
        int red = 0, blue = 0;
        for (int y = rc.top + 1; y < rc.bottom - 1; ++y)
            for (int x = rc.left + 1; x < rc.right - 1; ++x) {
                const COLORREF c = frame->GetPixel(x, y);
                red += GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) < 80 ? 1 : 0;
                blue += GetBValue(c) > 200 && GetRValue(c) < 80 && GetGValue(c) < 80 ? 1 : 0;
            }
        return std::pair{red, blue};
    };
    Click(L"e_state");
    ASSERT_TRUE(edit->IsFocused());
    // Disables while focused, re-enables, then disables again. The focus is lost on the first
    // disable and is not given back on re-enable, so each pass checks the colour and that no
    // disabled edit holds the focus.
    for (const bool enabled : {false, true, false}) {
        edit->EnableWindow(enabled);
        const auto [red, blue] = colours();
        EXPECT_EQ(red > 20, enabled) << "colorText while enabled";
        EXPECT_EQ(blue > 20, !enabled) << "colorTextDisable while disabled";
        EXPECT_FALSE(!enabled && edit->IsFocused()) << "a disabled edit gives up the focus";
    }
    // Two seconds on, no caret shows, because the edit lost the focus when it was disabled.
    blink.Advance(2000);
    EXPECT_FALSE(edit->IsCaretShown());
    // A typed character has nowhere to go, so the text is unchanged.
    blink.InjectChar(L'z');
    blink.Pump();
    EXPECT_EQ(edit->GetText(), L"mmmm") << "a disabled edit takes no typing";
}

TEST_F(EditTest, PushedStateSetByCodeStaysThroughClicksAndTyping)
{
    SEdit* edit = Edit(L"e_skin");
    const auto corner = [&] {
        const CRect rc = edit->GetWindowRect();
        // Reads a pixel 2 pixels inside the top-left corner and masks off alpha, so the skin's
        // fill is compared as plain RGB.
        return Frame()->GetPixel(rc.left + 2, rc.top + 2) & 0xFFFFFF;
    };
    const COLORREF normal = Rgb(0x33, 0x66, 0x99), pushed = Rgb(0x22, 0x55, 0x88);
    EXPECT_EQ(corner(), normal);
    // ModifyState takes the states to add, then the states to remove. Here code adds
    // WndState_PushDown.
    edit->ModifyState(WndState_PushDown, 0);
    EXPECT_EQ(corner(), pushed);
    Click(L"e_skin");
    blink.InjectChar(L'q');
    // A click, a typed character and a mouse move are the edit's own input. None of them may clear
    // the pushed state that code set.
    blink.InjectMouse(host.m_hWnd, WM_MOUSEMOVE, CPoint(300, 230));
    blink.Pump();
    EXPECT_EQ(edit->GetText(), L"q");
    EXPECT_EQ(corner(), pushed) << "the edit's own input keeps the pushed look";
    // Removing the state by code is the only step that brings the normal look back.
    edit->ModifyState(0, WndState_PushDown);
    EXPECT_EQ(corner(), normal);
}

TEST_F(EditTest, TransparentLetsTheParentShowThrough)
{
    // Each edit's expected pixel 4 pixels inside its corner: the opaque one shows green, and the
    // transparent one shows the white behind it.
    const std::pair<const wchar_t*, COLORREF> cases[] = {
        {L"e_opaque", Rgb(0, 255, 0)},
        {L"e_clear", Rgb(255, 255, 255)},
    };
    for (const auto& [name, colour] : cases) {
        const CRect rc = host.FindChildByName(name)->GetWindowRect();
        EXPECT_EQ(Frame()->GetPixel(rc.left + 4, rc.top + 4) & 0xFFFFFF, colour) << S_W2U8(name);
    }
    // Set at run time, the change shows at once.
    SEdit* clear = Edit(L"e_clear");
    // Turning transparency off at run time returns S_OK and repaints at once, so the edit shows
    // green.
    EXPECT_EQ(clear->SetAttribute(L"transparent", L"0", false), S_OK);
    const CRect rc = clear->GetWindowRect();
    EXPECT_EQ(Frame()->GetPixel(rc.left + 4, rc.top + 4) & 0xFFFFFF, Rgb(0, 255, 0));
}

TEST_F(EditTest, RightClickFiresTheContextMenuEventThatASubscriberCanSwallow)
{
    SEdit* edit = Edit(L"e_left");
    const CPoint at = edit->GetWindowRect().CenterPoint();
    // An uncancelled event opens the edit menu: Escape closes it.
    blink.SetModalHook([&](HWND) { blink.InjectKey(VK_ESCAPE); });
    const auto rightClick = [&] {
        // The log is cleared before each right-click, so the count covers only that click.
        host.events.clear();
        blink.InjectMouse(host.m_hWnd, WM_RBUTTONDOWN, at, MK_RBUTTON);
        blink.InjectMouse(host.m_hWnd, WM_RBUTTONUP, at);
        blink.Pump();
        return std::count(host.events.begin(), host.events.end(), std::pair<int, std::wstring>(10001, L"e_left"));
    };
    // With no subscriber the event reaches the host exactly once.
    EXPECT_EQ(rightClick(), 1);
    CPoint seen;
    // The subscriber records the point, sets bCancel and returns true. Afterwards the host log
    // must have no matching event.
    edit->SubscribeEvent(EventCtxMenu::EventID, [&](EventArgs* e) {
        auto* menu = static_cast<EventCtxMenu*>(e);
        seen = menu->pt;
        menu->bCancel = true;
        return true;
    });
    EXPECT_EQ(rightClick(), 0) << "a cancelling subscriber keeps the event at the edit";
    // The event carries the point that was clicked.
    EXPECT_EQ(seen, at);
}

TEST_F(EditTest, ClassTestAndCueAttributes)
{
    SEdit* edit = Edit(L"e_cue");
    // FindChildByName2 with SPanel gives null for an edit, so lookups by type never hand back the
    // wrong class.
    EXPECT_EQ(host.FindChildByName2<SPanel>(L"e_cue"), nullptr);
    const std::pair<const wchar_t*, bool> classes[] = {
        {L"edit", true},    {L"RichEdit", true}, {L"window", true},
        {L"button", false}, {L"div", false}, // an edit is no SPanel: FindChildByName2<SPanel> must not hand one out
    };
    // IsClass accepts the edit's own tag, RichEdit and the base window, and refuses unrelated
    // tags.
    for (const auto& [cls, is] : classes)
        EXPECT_EQ(edit->IsClass(cls), is) << S_W2U8(cls);

    EXPECT_EQ(edit->GetCueText(), L"cue");
    EXPECT_EQ(edit->SetAttribute(L"cueColor", L"#C9C9C9", false), S_OK);
    // A colour parsed from #RRGGBB gets full alpha, 255.
    EXPECT_EQ(edit->GetCueColor(), RGBA(0xC9, 0xC9, 0xC9, 255));
    // An empty value is refused with E_INVALIDARG and leaves the stored colour unchanged.
    EXPECT_EQ(edit->SetAttribute(L"cueColor", L"", false), E_INVALIDARG);
    EXPECT_EQ(edit->GetCueColor(), RGBA(0xC9, 0xC9, 0xC9, 255)) << "a refused colour changes nothing";
    // SetCueColor keeps the alpha it is given, here 178.
    edit->SetCueColor(RGBA(1, 2, 3, 178));
    EXPECT_EQ(GetAValue(edit->GetCueColor()), 178);
    edit->SetCueText(L"another");
    EXPECT_EQ(edit->GetCueText(), L"another");
}

TEST_F(EditTest, WindowTextIsTheContentAndIsNeverTranslated)
{
    // Code that only knows it holds a control sets and reads an edit's text as its content.
    SWindow* num = host.FindChildByName(L"e_num");
    // SetWindowText through a plain SWindow pointer goes through the edit's input filter, so the
    // stored text is what typing would have produced.
    num->SetWindowText(L"1a2345");
    EXPECT_EQ(Edit(L"e_num")->GetText(), L"123") << "filtered like typing";
    EXPECT_EQ(num->GetWindowText(), L"123");
    Click(L"e_num");
    // Backspace after a click removes the last character; GetWindowText then reads the edited
    // content.
    blink.InjectKey(VK_BACK);
    blink.Pump();
    EXPECT_EQ(num->GetWindowText(), L"12");

    SEdit* edit = Edit(L"e_empty");
    edit->SetWindowText(L"确定");
    edit->SetCueText(L"确定");
    // After a language change, GetWindowText gives the user's text unchanged with and without
    // translation, while the cue text is translated.
    app->NotifyLanguageChanged();
    EXPECT_EQ(edit->GetWindowText(true), L"确定");
    EXPECT_EQ(edit->GetWindowText(false), L"确定") << "the user's text is not a source text";
    EXPECT_EQ(edit->GetCueText(), L"OK") << "the cue text is";
}
