// Text fitting with a measure of 7 pixels per character.

#include "soui/host_wnd.h"
#include "uikit/text_fit.h"
#include "uikit_fixture.h"

using namespace SOUI;

namespace {

// Every character costs 7 pixels, so each width in the cases below divides into a character count.
int Measure7(const std::wstring& text) { return static_cast<int>(text.size()) * 7; }

struct FitCase {
    const wchar_t* text;
    int width;
    const wchar_t* expected;
};

} // namespace

TEST(TextFit, FitTextEndKeepsTheLongestStartThatFits)
{
    // A width of w leaves w / 7 characters. At 42, "abcdefgh" gets six: three for "abc" and three
    // for "...". At 27 only three fit, none are left for the start, and the result is empty.
    const FitCase cases[] = {
        {L"abcdef", 42, L"abcdef"}, // exactly as wide as the window: it fits
        {L"abcdef", 100, L"abcdef"},
        {L"abcdefgh", 42, L"abc..."}, // 6 characters of room
        {L"abcdefgh", 28, L"a..."},
        {L"abcdefgh", 27, L""}, // too narrow for any start with "..."
        {L"", 10, L""},
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(FitTextEnd(c.text, c.width, Measure7), c.expected) << c.text << " in " << c.width;
}

TEST(TextFit, FitFileNameKeepsTheExtensionWhole)
{
    // The text " ... .heic" needs nine characters. At 84 pixels (12 characters) three are left for
    // "hol", at 70 one is left, and at 69 (nine characters) none are. A name without a dot is cut
    // at its end, like FitTextEnd.
    const FitCase cases[] = {
        {L"holiday.heic", 84, L"holiday.heic"},
        {L"holiday_picture.heic", 84, L"hol... .heic"},
        {L"holiday_picture.heic", 70, L"h... .heic"},
        {L"holiday_picture.heic", 69, L""}, // not even one character of the title
        {L"no_extension_here", 63, L"no_ext..."},
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(FitFileName(c.text, c.width, Measure7), c.expected) << c.text << " in " << c.width;
}

TEST(TextFit, FitTextMiddleKeepsBothEnds)
{
    // The "..." costs 21 pixels, so a width of 21 yields just "..." and 20 cannot hold even that.
    const FitCase cases[] = {
        {L"abcdef", 42, L"abcdef"},        // exactly as wide: unchanged
        {L"abcdefghij", 63, L"abc...hij"}, // (63 - 21) / 2 = 21: three characters each side
        {L"abcdefghij", 20, L""},          // narrower than "..."
        {L"abcdefghij", 21, L"..."},
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(FitTextMiddle(c.text, c.width, Measure7), c.expected) << c.text << " in " << c.width;
}

using TextFitWindowTest = UikitTest;

TEST_F(TextFitWindowTest, ExtentsAndFittingUseTheControlsFont)
{
    SWindow wnd;
    // An empty text or a null control measures as an empty size, not as a font height.
    EXPECT_EQ(GetTextExtent(&wnd, L""), CSize());
    EXPECT_EQ(GetTextExtent(nullptr, L"abc"), CSize());
    const CSize one = GetTextExtent(&wnd, L"abc");
    EXPECT_GT(one.cx, 0);
    EXPECT_GT(one.cy, 0);
    SWindow lines;
    // multiLines makes the control's format break at the newline, so two copies of "abc" share one
    // line's width and stack in height.
    lines.SetAttribute(L"multiLines", L"1", false);
    const CSize two = GetTextExtent(&lines, L"abc\nabc");
    EXPECT_EQ(two.cx, one.cx) << "the control's own format: here lines break";
    EXPECT_GT(two.cy, one.cy);
    // The window is made exactly as wide as "abc"; this edge case must not be shortened.
    wnd.Move(CRect(0, 0, one.cx, 20));
    EXPECT_EQ(FitTextEnd(&wnd, L"abc"), L"abc") << "a text exactly as wide as the window fits";
    EXPECT_EQ(FitTextMiddle(&wnd, L"abc"), L"abc");
    EXPECT_NE(FitTextEnd(&wnd, L"abcabcabc"), L"abcabcabc");
}

TEST_F(TextFitWindowTest, TheSecondExtentFormMeasuresOnTheGivenTarget)
{
    SWindow wnd;
    const CSize own = GetTextExtent(&wnd, L"abc");
    // The ScratchTarget is built from the control, so it is expected to measure the same as the
    // first form.
    EXPECT_EQ(GetTextExtent(std::make_unique<ScratchTarget>(wnd), &wnd, L"abc"), own)
        << "a target set up with the control's font measures as the first form";
    auto large = std::make_unique<ScratchTarget>(wnd);
    SFontDesc font = wnd.GetFont();
    // Only the target's font is tripled, which shows that measuring uses the target's selected
    // font while the control's font stays the same.
    font.size *= 3;
    large->rt.SelectFont(font);
    const CSize big = GetTextExtent(std::move(large), &wnd, L"abc");
    EXPECT_GT(big.cx, own.cx) << "the target's own font, not the control's";
    EXPECT_GT(big.cy, own.cy);
    EXPECT_EQ(GetTextExtent(&wnd, L"abc"), own) << "the control's font is unchanged";
    // A null target, a null control or an empty text each give an empty size.
    EXPECT_EQ(GetTextExtent(std::make_unique<ScratchTarget>(wnd), &wnd, L""), CSize());
    EXPECT_EQ(GetTextExtent(std::make_unique<ScratchTarget>(wnd), nullptr, L"abc"), CSize());
    EXPECT_EQ(GetTextExtent(nullptr, &wnd, L"abc"), CSize());
}

TEST_F(TextFitWindowTest, MeasureTextSizeTakesTheGivenFormatOrTheControlsWithoutPlacement)
{
    SWindow wnd;
    const auto target = [&wnd] { return std::make_unique<ScratchTarget>(wnd); };
    const CSize line = MeasureTextSize(target(), DT_SINGLELINE, L"abc\nabc");
    const CSize lines = MeasureTextSize(target(), DT_LEFT, L"abc\nabc");
    EXPECT_GT(lines.cy, line.cy) << "the format given: without DT_SINGLELINE the lines break";
    EXPECT_LT(lines.cx, line.cx);
    // Placement flags only position text inside a rectangle, so each of them combined with
    // DT_SINGLELINE gives the same size as DT_SINGLELINE alone.
    for (const UINT placement : {DT_CENTER, DT_RIGHT, DT_VCENTER, DT_BOTTOM, DT_RIGHT | DT_BOTTOM})
        EXPECT_EQ(MeasureTextSize(target(), placement | DT_SINGLELINE, L"abc\nabc"), line) << placement;
    EXPECT_LT(line.cx, 10000);

    // The control's form is the control's own format on the given target.
    EXPECT_EQ(MeasureTextSize(target(), &wnd, L"abc"), MeasureTextSize(target(), wnd.GetTextAlign(), L"abc"));
    SWindow multi;
    multi.SetAttribute(L"multiLines", L"1", false);
    EXPECT_EQ(MeasureTextSize(target(), &multi, L"abc\nabc"), lines);
    EXPECT_EQ(MeasureTextSize(target(), &multi, L"abc\nabc"), GetTextExtent(target(), &multi, L"abc\nabc"))
        << "the second extent form goes through it";
    EXPECT_EQ(MeasureTextSize(nullptr, DT_SINGLELINE, L"abc"), CSize());
    EXPECT_EQ(MeasureTextSize(target(), nullptr, L"abc"), CSize());
}

TEST_F(TextFitWindowTest, SetEditTextKeepSelKeepsOrSelectsAll)
{
    SHostWnd host(L"LAYOUT:plain");
    ASSERT_NE(host.Create(), nullptr);
    auto* edit = static_cast<SEdit*>(app->CreateWindowByName(L"edit"));
    host.GetRoot()->InsertChild(edit);
    edit->SetText(L"hello world");
    // The first call runs before the edit has focus, and only the text is checked. After SetFocus,
    // the selection from 2 to 5 survives the change.
    edit->SetSel(2, 5);
    SetEditTextKeepSel(edit, L"HELLO WORLD");
    EXPECT_EQ(edit->GetText(), L"HELLO WORLD");
    edit->SetFocus();
    edit->SetSel(2, 5);
    SetEditTextKeepSel(edit, L"other text");
    EXPECT_EQ(edit->GetSelStart(), 2);
    EXPECT_EQ(edit->GetSelEnd(), 5);
    // An empty selection means select all: "all of it" is nine characters, so the selection
    // becomes 0 to 9.
    edit->SetSel(0, 0);
    SetEditTextKeepSel(edit, L"all of it");
    EXPECT_EQ(edit->GetSelStart(), 0);
    EXPECT_EQ(edit->GetSelEnd(), 9);
    host.DestroyWindow();
}
