// Shortening file names for the list's name cell, measured with a fixed
// advance of 10 pixels per character so the results are exact.

#include <gtest/gtest.h>

#include <memory>

#include "adapters/cell_text_fit.h"
#include "text/convert.h"

namespace {

// Every character measures 10 pixels here, so each width below is ten times a character count:
// "IMG... .heic" has 12 characters and fills 120 exactly.
int Fixed(const std::wstring& text) { return static_cast<int>(text.size()) * 10; }

} // namespace

TEST(CellTextFit, NamesAreShortenedBeforeTheirFirstDot)
{
    // Both widths are in Fixed's pixels; shown is the expected result and what labels a failing
    // case.
    struct Case {
        const char* what;
        std::wstring name;
        int nameWidth;
        int textWidth;
        std::wstring shown;
    };
    // Two traced cases: with two dots everything from the first dot stays, so "abc... .tar.gz" is
    // 14 characters, 140; for "abcdef.heic" even the one-character form "a... .heic" is 10
    // characters, 100, over 90, so nothing is shown. A leading dot does not count as the first
    // dot, so ".hidden..." is a plain end cut.
    const Case cases[] = {
        {"fits, dots and all", L"a.b.c.heic", 100, 172, L"a.b.c.heic"},
        {"exactly as wide as the cell", L"abcdefghij", 100, 172, L"abcdefghij"},
        {"two dots: all from the first stays", L"abcdefghij.tar.gz", 140, 212, L"abc... .tar.gz"},
        {"one dot", L"IMG_20240612.heic", 120, 192, L"IMG... .heic"},
        {"no dot: cut at the end with plain dots", L"abcdefghijklmnop", 100, 100, L"abcdefg..."},
        {"too narrow for one title character", L"abcdef.heic", 90, 162, L""},
        {"a dot-file is cut like plain text", L".hidden_long_name.heic", 100, 100, L".hidden..."},
        {"empty name", L"", 0, 0, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitCellFileName(c.name, c.nameWidth, c.textWidth, Fixed), c.shown) << c.what;
}

// A name that already fits must not be measured again while being shortened: 13 characters are
// 130, within 300, and the counting measure is called just once.
TEST(CellTextFit, NamesThatFitAreMeasuredOnce)
{
    int measured = 0;
    const auto counting = [&measured](const std::wstring& text) {
        ++measured;
        return Fixed(text);
    };
    EXPECT_EQ(FitCellFileName(L"IMG_0001.heic", 300, 372, counting), L"IMG_0001.heic");
    EXPECT_EQ(measured, 1);
}

// Without a window there is nothing to measure against, so both calls return the text unchanged.
TEST(CellTextFit, NoWindowLeavesTheTextAlone)
{
    EXPECT_EQ(FitFileNameToWindow(nullptr, L"IMG_0001.heic"), L"IMG_0001.heic");
    EXPECT_EQ(FitTextToWidth(nullptr, L"plain"), L"plain");
}

// The caller's width and style: the style's font and format measure, and the
// whole width is the name's.
TEST(CellTextFit, GivenWidthAndStyleFitInThatStylesFont)
{
    SOUI::TextStyle style;
    // With the size tripled, a result fitted in a default font would come out longer, so a match
    // shows the style's own font was used.
    style.font.size *= 3; // far wider than any default: a fit in the default font would be longer
    // Each expected width is measured in the same style on a scratch target, so an exact fit is
    // exact in that font too.
    const auto width = [&style](const std::wstring& text) {
        return static_cast<int>(
            SOUI::MeasureTextSize(std::make_unique<SOUI::ScratchTarget>(style), style.format, text).cx);
    };
    struct Case {
        const char* what;
        std::wstring name;
        int maxWidth;
        std::wstring shown;
    };
    const Case cases[] = {
        {"fits exactly", L"IMG_0001.heic", width(L"IMG_0001.heic"), L"IMG_0001.heic"},
        {"title cut before the first dot", L"IMG_20240612.tar.heic", width(L"IMG... .tar.heic"), L"IMG... .tar.heic"},
        {"no dot: cut at the end", L"IMG_20240612", width(L"IMG_2..."), L"IMG_2..."},
        {"too narrow for one title character", L"IMG_0001.heic", width(L".heic"), L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitFileNameToWidth(c.maxWidth, style, c.name), c.shown) << c.what;

    // The render-target form cuts at the end with plain dots, and a width that holds the whole
    // text keeps it whole.
    SOUI::ScratchTarget big(style);
    EXPECT_EQ(FitTextToWidthEx(big.rt, width(L"IMG_2..."), L"IMG_20240612"), L"IMG_2...");
    EXPECT_EQ(FitTextToWidthEx(big.rt, width(L"IMG_20240612"), L"IMG_20240612"), L"IMG_20240612");
}
