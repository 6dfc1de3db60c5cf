/*
 * Drives the stock controls of the "controls" layout through a headless backend. Each test finds
 * controls by name, injects mouse, key, char or wheel input, pumps the message loop and then
 * checks control state together with the events that reached the host. ControlsHost logs every
 * event as an (id, sender name) pair, so Count can tell how often a given control reported. The
 * fixture helpers pump after each injection so that assertions see handled input. One test swaps
 * in a DragCountingBackend to observe caption drags and puts the shared backend back afterwards.
 */
#include "soui_fixture.h"

#include "soui/controls/basic_controls.h"
#include "soui/controls/combobox.h"
#include "soui/controls/edit.h"
#include "soui/controls/header.h"
#include "soui/controls/image_controls.h"
#include "soui/controls/listbox.h"
#include "soui/controls/slider.h"
#include "soui/controls/tabctrl.h"
#include "soui/desktop_services.h"
#include "soui/scroll_view.h"

using namespace SOUI;

namespace {

// Counts caption drags instead of dropping them.
class DragCountingBackend : public SHeadlessBackend {
public:
    // Records the window instead of starting a real drag, so the caption test can count drag
    // requests.
    void BeginMoveDrag(HWND hwnd) override { drags.push_back(hwnd); }
    std::vector<HWND> drags;
};

class ControlsHost : public SHostWnd {
public:
    ControlsHost() : SHostWnd(L"LAYOUT:controls") {}
    // (event id, sender name) of every event that reached the host.
    std::vector<std::pair<int, std::wstring>> events;
    // Last nPos carried by EventSliderPos; it stays -1 until the slider first reports.
    int sliderPos = -1;

protected:
    // Logs every event in arrival order and returns false in every case.
    bool OnEvent(EventArgs& evt) override
    {
        events.emplace_back(evt.id, evt.nameFrom);
        if (evt.id == EventSliderPos::EventID)
            sliderPos = static_cast<EventSliderPos&>(evt).nPos;
        return false;
    }
};

class ControlsTest : public SouiTest {
protected:
    void SetUp() override
    {
        SouiTest::SetUp();
        ASSERT_NE(host.Create(), nullptr);
        host.ShowWindow(SW_SHOWNORMAL);
        backend->Pump();
    }
    // EXPECT_NE records a failure but still returns null; callers that dereference should ASSERT
    // first, as EveryTagCreatesItsClass does. The name is narrowed char by char only for the
    // failure message.
    SWindow* Ctrl(const wchar_t* name)
    {
        SWindow* w = host.FindChildByName(name);
        EXPECT_NE(w, nullptr) << "no control named " << std::string(name, name + wcslen(name));
        return w;
    }
    CPoint Center(const wchar_t* name) { return Ctrl(name)->GetWindowRect().CenterPoint(); }
    // Tallies log entries whose event id and sender name both match.
    int Count(int id, const std::wstring& from) const
    {
        int n = 0;
        for (const auto& [eid, name] : host.events)
            n += eid == id && name == from ? 1 : 0;
        return n;
    }
    void Mouse(UINT msg, CPoint pt, WPARAM keys = 0)
    {
        ASSERT_TRUE(backend->InjectMouse(host.m_hWnd, msg, pt, keys));
        backend->Pump();
    }
    // Holds (down) or releases a key such as Ctrl or Shift.
    void Hold(UINT vk, bool down)
    {
        // Posts raw key messages with lParam 1, which is a repeat count of one, then pumps so the
        // modifier state applies to the keys that follow.
        PostMessageW(host.m_hWnd, down ? WM_KEYDOWN : WM_KEYUP, vk, 1);
        backend->Pump();
    }
    // Injects every character and pumps once at the end.
    void Type(const std::wstring& text)
    {
        for (wchar_t c : text)
            ASSERT_TRUE(backend->InjectChar(c));
        backend->Pump();
    }
    void Key(UINT vk)
    {
        ASSERT_TRUE(backend->InjectKey(vk));
        backend->Pump();
    }

    ControlsHost host;
};

} // namespace

TEST_F(ControlsTest, EveryTagCreatesItsClass)
{
    // Each layout name is paired with the class name GetObjectClass must report.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"lbl", L"text"}, {L"cap", L"caption"}, {L"btn", L"button"},    {L"imgbtn", L"imgbtn"},    {L"chk", L"check"},
        {L"r1", L"radio"}, {L"lnk", L"link"},    {L"prog", L"progress"}, {L"slider", L"sliderbar"},
    };
    for (const auto& [name, cls] : cases) {
        SWindow* w = Ctrl(name);
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->GetObjectClass(), cls);
    }
    // IsClass also matches a base class: an image button is a button and a slider is a progress.
    EXPECT_TRUE(Ctrl(L"imgbtn")->IsClass(L"button")) << "an image button is a button";
    EXPECT_TRUE(Ctrl(L"slider")->IsClass(L"progress"));
}

TEST_F(ControlsTest, ButtonCaptionsAreCentredWhileCheckAndLinkTextsFollowTheirStart)
{
    const std::pair<const wchar_t*, UINT> cases[] = {
        {L"btn", DT_CENTER}, {L"imgbtn", DT_CENTER}, {L"chk", DT_LEFT}, {L"r1", DT_LEFT}, {L"lnk", DT_LEFT}};
    // Masking keeps only the horizontal bits. DT_LEFT is 0, so left-aligned text reads as 0.
    for (const auto& [name, align] : cases)
        EXPECT_EQ(Ctrl(name)->GetTextAlign() & (DT_CENTER | DT_RIGHT), align) << std::string(name, name + wcslen(name));
    // A runtime "align" attribute overrides the class's default centring.
    Ctrl(L"btn")->SetAttribute(L"align", L"left", false);
    EXPECT_EQ(Ctrl(L"btn")->GetTextAlign() & (DT_CENTER | DT_RIGHT), DT_LEFT) << "the layout's choice wins";
}

TEST_F(ControlsTest, ButtonFiresOneCommandPerPressFromMouseOrKeyboard)
{
    // Count filters by sender, so each button's tally starts from zero and must be 1 after one
    // full press.
    for (const wchar_t* name : {L"btn", L"imgbtn"}) {
        const CPoint c = Center(name);
        Mouse(WM_MOUSEMOVE, c);
        Mouse(WM_LBUTTONDOWN, c, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, c);
        Mouse(WM_LBUTTONUP, c); // a release without a press
        EXPECT_EQ(Count(EventCmd::EventID, name), 1);
        // Pressed here, released outside: no command.
        Mouse(WM_LBUTTONDOWN, c, MK_LBUTTON);
        // The release point lies outside either button, so the press is dropped without a command.
        Mouse(WM_LBUTTONUP, CPoint(395, 295));
        EXPECT_EQ(Count(EventCmd::EventID, name), 1);
    }
    // The press focused the image button; Space and Enter each press it once.
    Key(VK_SPACE);
    Key(VK_RETURN);
    EXPECT_EQ(Count(EventCmd::EventID, L"imgbtn"), 3);
    Ctrl(L"imgbtn")->EnableWindow(false);
    backend->InjectClick(host.m_hWnd, Center(L"imgbtn"));
    backend->Pump();
    EXPECT_EQ(Count(EventCmd::EventID, L"imgbtn"), 3) << "a disabled button fires nothing";
}

TEST_F(ControlsTest, CheckTogglesAndRadiosStayExclusiveWithinTheirGroup)
{
    SWindow* chk = Ctrl(L"chk");
    // The click checks it and Space unchecks it, for two commands in all.
    backend->InjectClick(host.m_hWnd, Center(L"chk"));
    backend->Pump();
    EXPECT_TRUE(chk->IsChecked());
    Key(VK_SPACE);
    EXPECT_FALSE(chk->IsChecked());
    EXPECT_EQ(Count(EventCmd::EventID, L"chk"), 2);
    // Its accelerator toggles it too, wherever the focus is.
    Ctrl(L"btn")->SetFocus();
    Hold(VK_CONTROL, true);
    Key('K');
    Hold(VK_CONTROL, false);
    EXPECT_TRUE(chk->IsChecked());
    EXPECT_EQ(Count(EventCmd::EventID, L"chk"), 3);

    SWindow* r1 = Ctrl(L"r1");
    SWindow* r2 = Ctrl(L"r2");
    SWindow* r3 = Ctrl(L"r3");
    EXPECT_TRUE(r1->IsChecked());
    backend->InjectClick(host.m_hWnd, Center(L"r2"));
    backend->Pump();
    EXPECT_FALSE(r1->IsChecked());
    EXPECT_TRUE(r2->IsChecked());
    backend->InjectClick(host.m_hWnd, Center(L"r3"));
    // Both clicks are pumped together: r3 is in another group, and a second press on r2, which is
    // already checked, must not uncheck it.
    backend->InjectClick(host.m_hWnd, Center(L"r2"));
    backend->Pump();
    EXPECT_TRUE(r2->IsChecked()) << "pressing a checked radio keeps it checked";
    EXPECT_TRUE(r3->IsChecked()) << "another group is left alone";
    // Checking r1 through its attribute clears r2 in the same group.
    EXPECT_EQ(r1->SetAttribute(L"checked", L"1", false), S_OK);
    EXPECT_FALSE(r2->IsChecked());
}

TEST_F(ControlsTest, LinkFiresItsCommandAndKeepsItsAddress)
{
    auto* link = static_cast<SLink*>(Ctrl(L"lnk"));
    EXPECT_EQ(link->GetHref(), L"https://example.org/");
    // A single click fires exactly one command from the link.
    backend->InjectClick(host.m_hWnd, Center(L"lnk"));
    backend->Pump();
    EXPECT_EQ(Count(EventCmd::EventID, L"lnk"), 1);
}

TEST_F(ControlsTest, CaptionDragsTheWindowAndTextLetsThePressThrough)
{
    // The counting backend is local, so the shared backend is restored right after the press and
    // before any later helper call or the end of the test.
    DragCountingBackend counting;
    SetBackend(&counting);
    // The label lies on the caption; a press on it still drags.
    backend->InjectMouse(host.m_hWnd, WM_LBUTTONDOWN, Center(L"lbl"), MK_LBUTTON);
    backend->Pump();
    SetBackend(backend);
    ASSERT_EQ(counting.drags.size(), 1u);
    EXPECT_EQ(counting.drags[0], host.m_hWnd);

    // A double click maximises, the next restores.
    Mouse(WM_LBUTTONDBLCLK, Center(L"cap"), MK_LBUTTON);
    EXPECT_TRUE(backend->IsZoomed(host.m_hWnd));
    Mouse(WM_LBUTTONDBLCLK, Center(L"cap"), MK_LBUTTON);
    EXPECT_FALSE(backend->IsZoomed(host.m_hWnd));
}

TEST_F(ControlsTest, ProgressClampsItsValueAndRejectsBadNumbers)
{
    auto* prog = static_cast<SProgress*>(Ctrl(L"prog"));
    EXPECT_EQ(prog->GetValue(), 50);
    // Cases (input, expected) show a 0 to 200 range: -5 clamps to 0, 120 is kept, 900 clamps to
    // 200.
    const std::pair<int, int> cases[] = {{-5, 0}, {120, 120}, {900, 200}};
    for (const auto& [in, want] : cases) {
        prog->SetValue(in);
        EXPECT_EQ(prog->GetValue(), want) << in;
    }
    EXPECT_EQ(prog->SetAttribute(L"value", L"abc", false), E_INVALIDARG);
    EXPECT_EQ(prog->GetValue(), 200) << "a bad value changes nothing";
    prog->SetRange(0, 100);
    // The value 200 no longer fits in 0 to 100 and is pulled down to 100.
    EXPECT_EQ(prog->GetValue(), 100) << "narrowing the range clamps the value";
}

TEST_F(ControlsTest, SliderFollowsDragTrackClicksAndKeys)
{
    auto* slider = static_cast<SSliderBar*>(Ctrl(L"slider"));
    const CRect rc = slider->GetWindowRect(); // 110 wide, thumb 10: one pixel per step
    const int y = rc.CenterPoint().y;

    // Drag the thumb from 0 to 40, and past the end.
    Mouse(WM_LBUTTONDOWN, slider->GetThumbRect().CenterPoint(), MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, CPoint(rc.left + 5 + 40, y), MK_LBUTTON);
    EXPECT_EQ(slider->GetValue(), 40);
    EXPECT_EQ(host.sliderPos, 40);
    // Past the right end the value clamps to 100.
    Mouse(WM_MOUSEMOVE, CPoint(rc.right + 50, y), MK_LBUTTON);
    EXPECT_EQ(slider->GetValue(), 100);
    Mouse(WM_LBUTTONUP, CPoint(rc.right + 50, y));
    Mouse(WM_MOUSEMOVE, CPoint(rc.left + 5, y));
    EXPECT_EQ(slider->GetValue(), 100) << "moving after the release drags nothing";

    // A click on the track left of the thumb moves one page toward it.
    Mouse(WM_LBUTTONDOWN, CPoint(rc.left + 2, y), MK_LBUTTON);
    Mouse(WM_LBUTTONUP, CPoint(rc.left + 2, y));
    EXPECT_EQ(slider->GetValue(), 80);

    // Keys, with the slider focused by the click.
    const std::pair<UINT, int> keys[] = {
        {VK_LEFT, 79}, {VK_RIGHT, 80}, {VK_NEXT, 60}, {VK_PRIOR, 80}, {VK_HOME, 0}, {VK_END, 100}, {VK_RIGHT, 100},
    };
    for (const auto& [vk, want] : keys) {
        Key(vk);
        EXPECT_EQ(slider->GetValue(), want) << "key " << vk;
    }
    // Snapshot of the slider's event count; End at 100 must add none.
    const int fired = Count(EventSliderPos::EventID, L"slider");
    Key(VK_END);
    EXPECT_EQ(Count(EventSliderPos::EventID, L"slider"), fired) << "no event when the value stays";
}

TEST_F(ControlsTest, EditTypesMovesSelectsAndEditsFromTheKeyboard)
{
    auto* edit = static_cast<SEdit*>(Ctrl(L"edit"));
    backend->InjectClick(host.m_hWnd, Center(L"edit"));
    backend->Pump();
    ASSERT_TRUE(edit->IsFocused());
    // Tab and carriage return are dropped, leaving only the letters.
    Type(L"hello\tworld\r");
    EXPECT_EQ(edit->GetText(), L"helloworld") << "control characters are not text";

    // Each step: keys (with Shift held where asked), then text and selection.
    struct Step {
        std::vector<UINT> keys;
        bool shift;
        std::wstring text;
        int selStart, selEnd;
    };
    // Home puts the caret at 0; Shift+Right twice selects 0 to 2; Left collapses the selection;
    // Shift+End selects all 10; Delete removes the selection; Back on empty text does nothing.
    const Step steps[] = {
        {{VK_HOME}, false, L"helloworld", 0, 0}, {{VK_RIGHT, VK_RIGHT}, true, L"helloworld", 0, 2},
        {{VK_LEFT}, false, L"helloworld", 0, 0}, // collapses to the start
        {{VK_END}, true, L"helloworld", 0, 10},  {{VK_DELETE}, false, L"", 0, 0},
        {{VK_BACK}, false, L"", 0, 0}, // nothing to remove
    };
    for (const Step& step : steps) {
        if (step.shift)
            Hold(VK_SHIFT, true);
        for (UINT vk : step.keys)
            Key(vk);
        if (step.shift)
            Hold(VK_SHIFT, false);
        EXPECT_EQ(edit->GetText(), step.text);
        EXPECT_EQ(edit->GetSelStart(), step.selStart);
        EXPECT_EQ(edit->GetSelEnd(), step.selEnd);
    }
    // "abcd" with the caret at 4; Left moves it to 3, Back removes 'c' and Delete then removes
    // 'd', leaving "ab".
    Type(L"abcd");
    Key(VK_LEFT);
    Key(VK_BACK);
    Key(VK_DELETE);
    EXPECT_EQ(edit->GetText(), L"ab");
    // Space is typed as a character, not used as a command.
    Key(VK_SPACE);
    EXPECT_EQ(edit->GetText(), L"ab ");
}

TEST_F(ControlsTest, EditCopiesCutsAndPastesThroughTheClipboard)
{
    auto* edit = static_cast<SEdit*>(Ctrl(L"edit"));
    backend->InjectClick(host.m_hWnd, Center(L"edit"));
    backend->Pump();
    Type(L"one two");
    Hold(VK_CONTROL, true);
    Key('A');
    Key('C');
    Hold(VK_CONTROL, false);
    // value_or makes an empty clipboard compare as an empty string.
    EXPECT_EQ(DesktopServices().GetClipboardText().value_or(L""), L"one two");
    EXPECT_EQ(edit->GetText(), L"one two") << "Ctrl+A and Ctrl+C type nothing";

    // Characters 4 to 7 are "two". Ctrl stays held across Home, so V pastes "two" at 0 and the
    // caret ends up after it at 3.
    edit->SetSel(4, 7);
    Hold(VK_CONTROL, true);
    Key('X');
    EXPECT_EQ(DesktopServices().GetClipboardText().value_or(L""), L"two");
    EXPECT_EQ(edit->GetText(), L"one ");
    Key(VK_HOME);
    Key('V');
    Hold(VK_CONTROL, false);
    EXPECT_EQ(edit->GetText(), L"twoone ");
    EXPECT_EQ(edit->GetCaret(), 3);

    // Pasted line breaks do not split the single line.
    DesktopServices().SetClipboardText(L"a\r\nb");
    // Selecting 0 to -1 covers the whole text, so the paste replaces it; the line break is
    // dropped.
    edit->SetSel(0, -1);
    edit->Paste();
    EXPECT_EQ(edit->GetText(), L"ab");
}

TEST_F(ControlsTest, EditNumberLimitReadOnlyAndChangeNotification)
{
    auto* num = static_cast<SEdit*>(Ctrl(L"num"));
    backend->InjectClick(host.m_hWnd, Center(L"num"));
    backend->Pump();
    // Only digits are accepted, and the limit of four stops the input after 1, 2, 3, 4.
    Type(L"1a2-3.45678");
    EXPECT_EQ(num->GetText(), L"1234") << "digits only, at most four";
    DesktopServices().SetClipboardText(L"99");
    // The selection 1 to 3 covers "23", so the two pasted digits fit under the limit of four.
    num->SetSel(1, 3);
    num->Paste();
    EXPECT_EQ(num->GetText(), L"1994") << "a paste may fill the room the selection leaves";
    // A negative limit is rejected; a limit of 2 truncates "1994" to "19".
    EXPECT_EQ(num->SetAttribute(L"maxBuf", L"-1", false), E_INVALIDARG);
    EXPECT_EQ(num->SetAttribute(L"maxBuf", L"2", false), S_OK);
    EXPECT_EQ(num->GetText(), L"19") << "a smaller limit cuts the content";
    auto* fromContent = static_cast<SEdit*>(Ctrl(L"content_edit"));
    EXPECT_EQ(fromContent->GetText(), L"12ab") << "the element's text is the initial content";

    auto* ro = static_cast<SEdit*>(Ctrl(L"ro"));
    backend->InjectClick(host.m_hWnd, Center(L"ro"));
    backend->Pump();
    // Every editing path is tried on the read-only edit: typing, Back, Delete and Ctrl+X. Only
    // Ctrl+C has an effect.
    Type(L"x");
    Key(VK_BACK);
    Key(VK_HOME);
    Key(VK_DELETE);
    Hold(VK_CONTROL, true);
    Key('A');
    Key('X');
    Key('C');
    Hold(VK_CONTROL, false);
    EXPECT_EQ(ro->GetText(), L"fixed text") << "read-only content never changes";
    EXPECT_EQ(DesktopServices().GetClipboardText().value_or(L""), L"fixed text") << "but it can be copied";

    // Only the edit with notifyChange reports, once per change.
    auto* edit = static_cast<SEdit*>(Ctrl(L"edit"));
    // Counts EventRENotify per sender, separately from Count.
    const auto changes = [&](const wchar_t* name) {
        int n = 0;
        for (const auto& [id, from] : host.events)
            n += id == EventRENotify::EventID && from == name ? 1 : 0;
        return n;
    };
    EXPECT_EQ(changes(L"num"), 0);
    backend->InjectClick(host.m_hWnd, Center(L"edit"));
    backend->Pump();
    Type(L"ab");
    Key(VK_LEFT);
    Key(VK_BACK);
    // The caret is at 0 after Left and Back, so this Back changes nothing and must not report.
    Key(VK_BACK); // nothing left of the caret: no change
    edit->SetText(L"b");
    EXPECT_EQ(changes(L"edit"), 3);
}

TEST_F(ControlsTest, EditMouseClickPlacesTheCaretAndDragSelects)
{
    auto* edit = static_cast<SEdit*>(Ctrl(L"edit"));
    // Eight characters, so dragging past the right edge selects 0 to 8.
    edit->SetText(L"mmmmmmmm");
    const CRect rc = edit->GetWindowRect();
    const int y = rc.CenterPoint().y;
    Mouse(WM_LBUTTONDOWN, CPoint(rc.left + 1, y), MK_LBUTTON);
    EXPECT_EQ(edit->GetCaret(), 0);
    Mouse(WM_MOUSEMOVE, CPoint(rc.right + 40, y), MK_LBUTTON);
    Mouse(WM_LBUTTONUP, CPoint(rc.right + 40, y));
    EXPECT_EQ(edit->GetSelStart(), 0);
    EXPECT_EQ(edit->GetSelEnd(), 8);
    Mouse(WM_MOUSEMOVE, CPoint(rc.left + 1, y));
    EXPECT_EQ(edit->GetSelEnd(), 8) << "moving after the release selects nothing";
}

TEST_F(ControlsTest, EditPaintsItsCueTextOnlyWhileEmptyAndUnfocused)
{
    auto* edit = static_cast<SEdit*>(Ctrl(L"edit"));
    const CRect rc = edit->GetWindowRect();
    // Pumps so the frame is current, then counts pixels inside the box, inset 2 px, that differ
    // from the pixel at (right - 3, top + 2), which stands for the background.
    const auto inkInside = [&] {
        backend->Pump();
        SBitmap* frame = backend->GetFrame(host.m_hWnd);
        EXPECT_NE(frame, nullptr);
        int ink = 0;
        for (int y = rc.top + 2; y < rc.bottom - 2; ++y)
            for (int x = rc.left + 2; x < rc.right - 2; ++x)
                ink += frame->GetPixel(x, y) != frame->GetPixel(rc.right - 3, rc.top + 2) ? 1 : 0;
        return ink;
    };
    EXPECT_GT(inkInside(), 0) << "cue text shows";
    backend->InjectClick(host.m_hWnd, Center(L"edit"));
    // Focused, the cue text is gone and only the caret's pixels differ, fewer than 40.
    const int focused = inkInside(); // the caret only
    EXPECT_LT(focused, 40);
}

TEST_F(ControlsTest, ListBoxSelectsWithMouseAndKeysAndLetsAHandlerCancel)
{
    auto* list = static_cast<SListBox*>(Ctrl(L"list"));
    ASSERT_EQ(list->GetCount(), 6);
    EXPECT_EQ(list->GetCurSel(), 1) << "curSel applies after the items load";
    EXPECT_EQ(list->GetText(0), L"zero");
    EXPECT_EQ(list->GetItemData(1), 11);
    // An index past the last item yields an empty string.
    EXPECT_EQ(list->GetText(9), L"");

    std::vector<std::pair<int, int>> changed;
    list->SubscribeEvent(EventLBSelChanged::EventID, [&](EventArgs* e) {
        auto* evt = static_cast<EventLBSelChanged*>(e);
        changed.emplace_back(evt->nOldSel, evt->nNewSel);
        return false;
    });
    const CPoint item0 = list->GetItemRect(0).CenterPoint();
    Mouse(WM_MOUSEMOVE, item0);
    EXPECT_EQ(list->GetHoverItem(), 0) << "hot tracking";
    Mouse(WM_LBUTTONDOWN, item0, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, item0);
    EXPECT_EQ(list->GetCurSel(), 0);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], std::make_pair(1, 0));
    EXPECT_EQ(Count(EventCmd::EventID, L"list"), 1) << "a release on the selected item is a command";

    // Keys move the selection and keep it in view (three rows show at a time).
    const std::tuple<UINT, int, int> keys[] = {
        {VK_DOWN, 1, 0}, {VK_END, 5, 60}, {VK_DOWN, 5, 60}, {VK_HOME, 0, 0}, {VK_NEXT, 3, 20}, {VK_UP, 2, 20},
    };
    for (const auto& [vk, sel, origin] : keys) {
        Key(vk);
        EXPECT_EQ(list->GetCurSel(), sel) << "key " << vk;
        EXPECT_EQ(list->GetViewOrigin().y, origin) << "key " << vk;
    }
    Key(VK_RETURN);
    EXPECT_EQ(Count(EventCmd::EventID, L"list"), 2);

    // A handler that cancels the change keeps the selection.
    list->SubscribeEvent(EventLBSelChanging::EventID, [](EventArgs* e) {
        static_cast<EventLBSelChanging*>(e)->bCancel = true;
        return true;
    });
    const std::size_t before = changed.size();
    Key(VK_DOWN);
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_EQ(changed.size(), before);
}

TEST_F(ControlsTest, ListBoxScrollsByWheelAndScrollBar)
{
    auto* list = static_cast<SListBox*>(Ctrl(L"list"));
    list->SetCurSel(0);
    const CRect bar = list->GetScrollBarRect();
    ASSERT_FALSE(bar.IsRectEmpty()) << "six rows of 20 do not fit in 60";
    EXPECT_EQ(bar.Width(), 8);

    // One notch down is clamped to the maximum origin of 60.
    ASSERT_TRUE(backend->InjectWheel(host.m_hWnd, list->GetItemRect(0).CenterPoint(), -WHEEL_DELTA));
    backend->Pump();
    EXPECT_EQ(list->GetViewOrigin().y, 60) << "one notch, clamped to the end";
    ASSERT_TRUE(backend->InjectWheel(host.m_hWnd, list->GetWindowRect().CenterPoint(), WHEEL_DELTA));
    backend->Pump();
    EXPECT_EQ(list->GetViewOrigin().y, 0);

    // Drag the thumb down to the end of the bar.
    const CRect thumb = list->GetThumbRect();
    // The thumb is 60 * 60 / 120 = 30. That leaves 30 px of rail for 60 px of scroll, so a 15 px
    // drag moves the view by 30.
    EXPECT_EQ(thumb.Height(), 30) << "half the bar for half the rows";
    Mouse(WM_LBUTTONDOWN, thumb.CenterPoint(), MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, CPoint(thumb.CenterPoint().x, thumb.CenterPoint().y + 15), MK_LBUTTON);
    EXPECT_EQ(list->GetViewOrigin().y, 30);
    Mouse(WM_MOUSEMOVE, CPoint(thumb.CenterPoint().x, bar.bottom + 50), MK_LBUTTON);
    Mouse(WM_LBUTTONUP, CPoint(thumb.CenterPoint().x, bar.bottom + 50));
    EXPECT_EQ(list->GetViewOrigin().y, 60);
    EXPECT_EQ(list->GetCurSel(), 0) << "scrolling selects nothing";
    // A press on the bar above the thumb pages up.
    Mouse(WM_LBUTTONDOWN, CPoint(bar.CenterPoint().x, bar.top + 2), MK_LBUTTON);
    Mouse(WM_LBUTTONUP, CPoint(bar.CenterPoint().x, bar.top + 2));
    EXPECT_EQ(list->GetViewOrigin().y, 0);

    EXPECT_TRUE(list->DeleteString(0));
    EXPECT_EQ(list->GetCurSel(), -1) << "deleting the selected item clears the selection";
    list->DeleteAll();
    // With no items the bar disappears.
    EXPECT_TRUE(list->GetScrollBarRect().IsRectEmpty());
    Key(VK_DOWN); // an empty list takes keys without harm
    EXPECT_EQ(list->GetCurSel(), -1);
}

// A very long list keeps a thumb that can be seen and grabbed, and dragging
// it end to end still reaches the last row.
TEST_F(ControlsTest, ALongListKeepsAThumbOfUsefulLength)
{
    auto* list = static_cast<SListBox*>(Ctrl(L"list"));
    // The new position makes the list 400 px tall, while 10000 rows of 20 make 200,000 px of
    // content.
    list->SetAttribute(L"pos", L"300,70,390,470", false);
    for (int i = 0; i < 10000; ++i)
        list->AddString(L"line " + std::to_wstring(i));
    host.UpdateWindow();
    const CRect bar = list->GetScrollBarRect();
    ASSERT_EQ(bar.Height(), 400);
    const CRect thumb = list->GetThumbRect();
    // The thumb keeps a minimum length instead of its proportional size.
    EXPECT_EQ(thumb.Height(), 24) << "not the 0.5 px that 40 rows of 200,000 would give";
    EXPECT_EQ(thumb.Width(), bar.Width());

    const CPoint grab = thumb.CenterPoint();
    Mouse(WM_LBUTTONDOWN, grab, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, CPoint(grab.x, bar.bottom + 50), MK_LBUTTON);
    Mouse(WM_LBUTTONUP, CPoint(grab.x, bar.bottom + 50));
    // Despite the minimum-length thumb, the bottom of the rail still maps to the maximum scroll
    // position.
    EXPECT_EQ(list->GetViewOrigin().y, list->GetScrollMaxPos(true)) << "the end of the rail is the last row";
    EXPECT_EQ(list->GetThumbRect().bottom, bar.bottom);
}

TEST_F(ControlsTest, ComboOpensItsListChoosesWithMouseOrKeysAndCancelKeepsTheChoice)
{
    auto* combo = static_cast<SComboBase*>(Ctrl(L"combo"));
    ASSERT_NE(combo->GetListBox(), nullptr);
    EXPECT_EQ(combo->GetCount(), 4);
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_EQ(combo->GetLBText(2), L"300");
    const auto selEvents = [&] { return Count(EventCBSelChange::EventID, L"combo"); };

    // Open by click: the list shows in a pop-up just below the combo, at most dropHeight tall.
    backend->InjectClick(host.m_hWnd, Center(L"combo"));
    backend->Pump();
    ASSERT_TRUE(combo->IsDroppedDown());
    SListBox* list = combo->GetListBox();
    const HWND popup = list->GetHostHwnd();
    ASSERT_NE(popup, host.m_hWnd);
    const CRect popupRect = backend->GetWindowRect(popup);
    // The pop-up's top-left sits at host point (220, 254), given in host coordinates and converted
    // to screen.
    EXPECT_EQ(popupRect.TopLeft(), host.ContainerToScreen(CPoint(220, 254)));
    EXPECT_EQ(popupRect.Height(), 60);

    // An extra pump before the click lets the newly shown pop-up settle.
    backend->Pump();
    // Choose the third item with the mouse: the pop-up closes and the combo reports.
    backend->InjectClick(popup, list->GetItemRect(2).CenterPoint());
    backend->Pump();
    backend->Pump();
    EXPECT_FALSE(combo->IsDroppedDown());
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(list->GetParent(), nullptr) << "the combo took its list back";
    EXPECT_EQ(list->GetOwner(), combo);
    EXPECT_EQ(selEvents(), 1);

    // Open, move with keys, Escape: the choice made before opening stays.
    ASSERT_TRUE(combo->DropDown());
    Key(VK_DOWN);
    // The list itself moves to 3; Escape then restores the combo's 2 and reports nothing.
    EXPECT_EQ(list->GetCurSel(), 3);
    Key(VK_ESCAPE);
    EXPECT_FALSE(combo->IsDroppedDown());
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(selEvents(), 1);

    // Open, move, Enter: chosen.
    ASSERT_TRUE(combo->DropDown());
    // Up from 2 to 1 and Enter chooses it, which is the second report.
    Key(VK_UP);
    Key(VK_RETURN);
    backend->Pump();
    EXPECT_FALSE(combo->IsDroppedDown());
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(selEvents(), 2);

    // Closed: arrows and the wheel step through the items, stopping at the ends.
    const std::pair<UINT, int> keys[] = {{VK_DOWN, 2}, {VK_DOWN, 3}, {VK_DOWN, 3}, {VK_UP, 2}};
    for (const auto& [vk, sel] : keys) {
        Key(vk);
        EXPECT_EQ(combo->GetCurSel(), sel);
    }
    ASSERT_TRUE(backend->InjectWheel(host.m_hWnd, Center(L"combo"), WHEEL_DELTA));
    backend->Pump();
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(selEvents(), 6);
    // Index 9 is out of range; the call fails and the selection stays 1.
    EXPECT_FALSE(combo->SetCurSel(9));
    EXPECT_EQ(combo->GetCurSel(), 1);
    // "dropDown" "0" puts an edit in the box, showing the chosen item's text.
    EXPECT_EQ(combo->SetAttribute(L"dropDown", L"0", false), S_OK);
    ASSERT_NE(combo->GetEdit(), nullptr);
    EXPECT_EQ(combo->GetEdit()->GetText(), L"150");
}

TEST_F(ControlsTest, IconLoadsItsSourceAndImageKeepsItsAspect)
{
    auto* icon = static_cast<SIconWnd*>(Ctrl(L"ico"));
    ASSERT_NE(icon->GetIcon(), nullptr);
    EXPECT_EQ(icon->GetIcon()->Size(), CSize(32, 32));
    EXPECT_EQ(icon->SetAttribute(L"src", L"PNG:missing", false), E_INVALIDARG);
    // The rejected source leaves the previous icon loaded.
    EXPECT_NE(icon->GetIcon(), nullptr) << "a missing source keeps the icon shown";
    icon->SetScale(150);
    // 32 at 150% is 48.
    EXPECT_EQ(icon->GetIcon()->Size(), CSize(48, 48)) << "reloaded sharp at the new scale";

    auto* img = static_cast<SImageWnd*>(Ctrl(L"img"));
    SAutoRefPtr<SBitmap> square;
    square.Attach(SBitmap::Create(10, 10));
    img->SetImage(square);
    // Table: box, keepAspect -> where a 10x10 picture goes.
    const std::tuple<CRect, bool, CRect> cases[] = {
        {CRect(0, 0, 60, 20), true, CRect(20, 0, 40, 20)},
        {CRect(0, 0, 20, 60), true, CRect(0, 20, 20, 40)},
        {CRect(0, 0, 60, 20), false, CRect(0, 0, 60, 20)},
    };
    for (const auto& [box, keep, want] : cases) {
        img->SetAttribute(L"keepAspect", keep ? L"1" : L"0", false);
        EXPECT_EQ(img->PictureRect(box), want);
    }
    // iconIndex=2 returns S_FALSE yet is stored, as GetIconIndex shows afterwards.
    const std::tuple<const wchar_t*, const wchar_t*, HRESULT> attrs[] = {
        {L"filter", L"high", S_OK},    {L"filter", L"blurry", E_INVALIDARG}, {L"tile", L"1", S_OK},
        {L"tile", L"7", E_INVALIDARG}, {L"iconIndex", L"2", S_FALSE},        {L"iconIndex", L"x", E_INVALIDARG},
    };
    for (const auto& [name, value, want] : attrs)
        EXPECT_EQ(img->SetAttribute(name, value, false), want) << S_W2U8(std::wstring(name) + L"=" + value);
    // "blurry" was rejected, so the filter set by "high" remains.
    EXPECT_EQ(img->GetFilter(), 3) << "a bad filter changes nothing";
    EXPECT_EQ(img->GetIconIndex(), 2);
}

TEST_F(ControlsTest, HeaderClicksSortsResizesAndSwapsItems)
{
    auto* hdr = static_cast<SHeaderCtrl*>(Ctrl(L"hdr"));
    ASSERT_EQ(hdr->GetItemCount(), 3);
    EXPECT_EQ(hdr->GetItemText(0), L"name");
    EXPECT_EQ(hdr->GetItemText(2), L"state");
    EXPECT_EQ(hdr->GetItemSort(1), ST_DOWN);
    EXPECT_EQ(hdr->GetTotalWidth(), 230);
    EXPECT_EQ(hdr->GetItemWidth(1), 50);
    hdr->SetScale(200);
    // Item 1 is 50 dp and becomes 100 at 200%. Item 0 is 100 px at both scales, and the scale is
    // reset before the mouse checks.
    EXPECT_EQ(hdr->GetItemWidth(1), 100) << "dp widths follow the scale";
    EXPECT_EQ(hdr->GetItemWidth(0), 100) << "px widths do not";
    hdr->SetScale(100);

    int lastClick = -1, lastWidth = -1;
    std::pair<int, int> lastSwap{-1, -1};
    // Each handler records what its event carries and returns true.
    hdr->SubscribeEvent(EventHeaderClick::EventID, [&](EventArgs* e) {
        lastClick = static_cast<EventHeaderClick*>(e)->iItem;
        return true;
    });
    hdr->SubscribeEvent(EventHeaderItemChanging::EventID, [&](EventArgs* e) {
        lastWidth = static_cast<EventHeaderItemChanging*>(e)->nWidth;
        return true;
    });
    hdr->SubscribeEvent(EventHeaderItemSwap::EventID, [&](EventArgs* e) {
        auto* evt = static_cast<EventHeaderItemSwap*>(e);
        lastSwap = {evt->iOldIndex, evt->iNewIndex};
        return true;
    });
    const int y = hdr->GetWindowRect().CenterPoint().y;

    // Click: the event, and the clicked item sorts ascending, then descending; the others clear.
    backend->InjectClick(host.m_hWnd, hdr->GetItemRect(0).CenterPoint());
    backend->Pump();
    EXPECT_EQ(lastClick, 0);
    EXPECT_EQ(hdr->GetItemSort(0), ST_UP);
    EXPECT_EQ(hdr->GetItemSort(1), ST_NULL);
    backend->InjectClick(host.m_hWnd, hdr->GetItemRect(0).CenterPoint());
    backend->Pump();
    EXPECT_EQ(hdr->GetItemSort(0), ST_DOWN);

    // Drag the first item's right edge 30 px right, then far left (not below zero).
    const int edge = hdr->GetItemRect(0).right;
    Mouse(WM_LBUTTONDOWN, CPoint(edge, y), MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, CPoint(edge + 30, y), MK_LBUTTON);
    // Item 0's 100 px plus the 30 px drag gives 130, and the changing event carries the same
    // width.
    EXPECT_EQ(hdr->GetItemWidth(0), 130);
    EXPECT_EQ(lastWidth, 130);
    // Dragging far left clamps the width at 0, and the release leaves the sort untouched.
    Mouse(WM_MOUSEMOVE, CPoint(edge - 500, y), MK_LBUTTON);
    Mouse(WM_LBUTTONUP, CPoint(edge - 500, y));
    EXPECT_EQ(hdr->GetItemWidth(0), 0);
    EXPECT_EQ(hdr->GetItemSort(0), ST_DOWN) << "a resize is not a click";
    hdr->SetItemWidth(0, 100);

    // With fixWidth the edge does not resize.
    hdr->SetAttribute(L"fixWidth", L"1", false);
    lastWidth = -1;
    // With fixWidth set, the same drag changes nothing and fires no changing event.
    Mouse(WM_LBUTTONDOWN, CPoint(edge, y), MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, CPoint(edge + 3, y), MK_LBUTTON);
    Mouse(WM_LBUTTONUP, CPoint(edge + 3, y));
    EXPECT_EQ(hdr->GetItemWidth(0), 100);
    EXPECT_EQ(lastWidth, -1);

    // Drag "state" onto "name": it moves to the front; the click event does not fire.
    lastClick = -1;
    // Dragging item 2 onto item 0 moves it to the front, fires a swap event of (2, 0) and no click
    // event.
    const CPoint from = hdr->GetItemRect(2).CenterPoint();
    const CPoint to = hdr->GetItemRect(0).CenterPoint();
    Mouse(WM_LBUTTONDOWN, from, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, to, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, to);
    EXPECT_EQ(lastSwap, std::make_pair(2, 0));
    EXPECT_EQ(hdr->GetItemText(0), L"state");
    EXPECT_EQ(hdr->GetItemText(1), L"name");
    EXPECT_EQ(lastClick, -1);
    // With swapping off, the same drag leaves the order as it is.
    hdr->SetAttribute(L"itemSwapEnable", L"0", false);
    Mouse(WM_LBUTTONDOWN, hdr->GetItemRect(2).CenterPoint(), MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, to, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, to);
    EXPECT_EQ(hdr->GetItemText(0), L"state") << "swapping turned off";
}

TEST_F(ControlsTest, TabControlShowsOnePageAndSelectsByClickKeysOrCode)
{
    auto* tab = static_cast<STabCtrl*>(Ctrl(L"tab"));
    ASSERT_EQ(tab->GetPageCount(), 2);
    EXPECT_EQ(tab->GetCurSel(), 1);
    EXPECT_EQ(tab->GetPage(0)->GetTitle(), L"home");
    const auto visible = [&](int page) { return tab->GetPage(page)->IsVisible(); };
    EXPECT_FALSE(visible(0));
    EXPECT_TRUE(visible(1));
    // The page below the tabs places inner1 at this rectangle.
    EXPECT_EQ(Ctrl(L"inner1")->GetWindowRect(), CRect(320, 276, 400, 300)) << "the page fills the area below the tabs";

    std::vector<std::pair<int, int>> changes;
    // Subscribes by event name instead of id; the call returns true when the name is known.
    EXPECT_TRUE(tab->SubscribeEvent(L"on_tab_sel_changed", [&](EventArgs* e) {
        auto* evt = static_cast<EventTabSelChanged*>(e);
        changes.emplace_back(evt->uOldSel, evt->uNewSel);
        return true;
    }));
    backend->InjectClick(host.m_hWnd, tab->GetTabRect(0).CenterPoint());
    backend->Pump();
    EXPECT_EQ(tab->GetCurSel(), 0);
    EXPECT_TRUE(visible(0));
    EXPECT_FALSE(visible(1));
    Key(VK_RIGHT);
    Key(VK_RIGHT); // past the last page: stays
    EXPECT_EQ(tab->GetCurSel(), 1);
    // Clicking tab 0 reports (1, 0) and Right reports (0, 1); the second Right, past the last
    // page, reports nothing.
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{1, 0}, {0, 1}}));

    // Index 5 is out of range and fails.
    EXPECT_FALSE(tab->SetCurSel(5));
    tab->SubscribeEvent(EventTabSelChanging::EventID, [](EventArgs* e) {
        static_cast<EventTabSelChanging*>(e)->bCancel = true;
        return true;
    });
    // The cancelling handler blocks the change, so page 1 stays selected and visible.
    EXPECT_FALSE(tab->SetCurSel(0)) << "cancelled";
    EXPECT_EQ(tab->GetCurSel(), 1);
    EXPECT_TRUE(visible(1));
}

TEST_F(ControlsTest, ScrollViewBarKeepsChildrenBesideItAndScrollsByThumbWheelAndPage)
{
    auto* sv = static_cast<SScrollView*>(Ctrl(L"sv"));
    SWindow* inner = Ctrl(L"inner_btn");
    const CRect bar = sv->GetScrollBarRect();
    // The bar is 6 px wide and 36 px tall, and the button child stops at its left edge, 204.
    EXPECT_EQ(bar, CRect(204, 40, 210, 76));
    EXPECT_EQ(inner->GetWindowRect(), CRect(130, 40, 204, 70)) << "children stop at the bar";
    // A thumb of 12 is a third of the 36 px bar.
    EXPECT_EQ(sv->GetThumbRect().Height(), 12) << "a third of the bar for a third of the view";

    // Drag the thumb 12 px: the view moves (108 - 36) * 12 / (36 - 12) = 36 px.
    const CPoint grip = sv->GetThumbRect().CenterPoint();
    Mouse(WM_LBUTTONDOWN, grip, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, CPoint(grip.x, grip.y + 12), MK_LBUTTON);
    Mouse(WM_LBUTTONUP, CPoint(grip.x, grip.y + 12));
    EXPECT_EQ(sv->GetViewOrigin().y, 36);
    EXPECT_EQ(inner->GetWindowRect().top, 40 - 36) << "children move with the view";
    EXPECT_EQ(Count(EventCmd::EventID, L"inner_btn"), 0);

    // A wheel notch up inside the view takes the origin from 36 to 24, 12 px per notch.
    ASSERT_TRUE(backend->InjectWheel(host.m_hWnd, CPoint(150, 74), WHEEL_DELTA));
    backend->Pump();
    EXPECT_EQ(sv->GetViewOrigin().y, 24) << "scrollSpeed pixels a notch";
    // A press below the thumb pages down to the end.
    Mouse(WM_LBUTTONDOWN, CPoint(bar.CenterPoint().x, bar.bottom - 1), MK_LBUTTON);
    Mouse(WM_LBUTTONUP, CPoint(bar.CenterPoint().x, bar.bottom - 1));
    EXPECT_EQ(sv->GetViewOrigin().y, 60);
    // A negative bar width is rejected.
    EXPECT_EQ(sv->SetAttribute(L"sbWid", L"-3", false), E_INVALIDARG);
}
