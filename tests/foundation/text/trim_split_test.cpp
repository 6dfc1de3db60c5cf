/*
 * Checks trimming by a character set and by whitespace, splitting by a delimiter or a fixed
 * length, and HasWhitespace. Each table walks edge cases such as empty input, an empty set or
 * delimiter, and delimiters at either end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code_page_guard.h"
#include "text/trim_split.h"

using Pieces = std::vector<std::wstring>;

TEST(Trim, CharsOfASet)
{
    struct Case {
        std::wstring text;
        std::wstring chars;
        std::wstring expected;
    };
    // A set matches its characters in any order, and an empty set removes nothing.
    const std::vector<Case> cases = {
        {L"--a-b--", L"-", L"a-b"}, {L"xyaxy", L"yx", L"a"}, {L"----", L"-", L""},
        {L"", L"-", L""},           {L" a ", L"", L" a "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrimCharsW(c.text, c.chars), c.expected) << c.text;
}

TEST(Trim, WhitespaceKindsOneAfterAnother)
{
    struct Case {
        std::wstring text;
        std::wstring expected;
    };
    // Each kind is stripped from both ends in turn, so a character exposed after its kind had its
    // turn stays: in \r \n the carriage return goes, then the line feed, leaving the blank.
    const std::vector<Case> cases = {
        {L"  word  ", L"word"}, {L"\tx\t", L"x"}, {L"x\r\n", L"x\r"}, // the carriage return went before the line feed
        {L"\t x", L" x"},                                             // the blank went before the tab
        {L"\n\r x", L"\r x"},   {L"\r \n", L" "}, {L"a b", L"a b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrimW(c.text), c.expected) << testing::PrintToString(c.text);
}

TEST(Trim, NarrowFormsTakeAnsiAndGiveOem)
{
    // Under the default pages multibyte text survives trimming whole.
    EXPECT_EQ(TrimA("  中 "), "中");
    EXPECT_EQ(TrimCharsA("**中*", "*"), "中");

    CodePageGuard pages(1252, 437);
    // With different pages the narrow result comes back in the OEM page, so the last byte differs
    // from the input.
    EXPECT_EQ(TrimA(" caf\xE9 "), "caf\x82");
}

TEST(Split, PiecesBetweenDelimiters)
{
    struct Case {
        std::wstring text;
        std::wstring delimiter;
        Pieces expected;
    };
    // Pieces are trimmed; an empty last piece is dropped, but an empty first or middle piece is
    // kept, as is a blank piece trimmed to empty.
    const std::vector<Case> cases = {
        {L" a \\ b", L"\\", {L"a", L"b"}},
        {L"a;;b", L";", {L"a", L"", L"b"}},
        {L"a;b;", L";", {L"a", L"b"}},
        {L";a", L";", {L"", L"a"}},
        {L"a; ", L";", {L"a", L""}},
        {L"", L";", {}},
        {L" a;b ", L"", {L"a;b"}},
        // A delimiter of several characters splits where it occurs whole.
        {L"a, b,c;d", L", ", {L"a", L"b,c;d"}},
    };
    for (const Case& c : cases) {
        Pieces pieces;
        SplitW(c.text, c.delimiter, pieces);
        EXPECT_EQ(pieces, c.expected) << c.text;
    }

    // SplitW appends to the given vector instead of clearing it.
    Pieces kept = {L"old"};
    SplitW(L"x;y", L";", kept);
    EXPECT_EQ(kept, (Pieces{L"old", L"x", L"y"}));
}

TEST(Split, ByLength)
{
    struct Case {
        std::wstring text;
        std::uint64_t length;
        Pieces expected;
    };
    // Empty text still yields one empty piece, and a length of 0 keeps the whole text as one
    // piece.
    const std::vector<Case> cases = {
        {L"abcdefg", 3, {L"abc", L"def", L"g"}},
        {L"abcdef", 3, {L"abc", L"def"}},
        {L"ab", 3, {L"ab"}},
        {L"", 3, {L""}},
        {L"abc", 0, {L"abc"}},
    };
    for (const Case& c : cases) {
        Pieces pieces;
        SplitByLength(c.text, c.length, pieces);
        EXPECT_EQ(pieces, c.expected) << c.text << " " << c.length;
    }
}

TEST(HasWhitespace, FourKinds)
{
    for (const wchar_t* text : {L"a b", L"a\tb", L"a\rb", L"a\nb"})
        EXPECT_TRUE(HasWhitespace(text)) << text;
    // Only blank, tab, carriage return and line feed count; the ideographic space and vertical tab
    // do not.
    for (const wchar_t* text : {L"", L"ab", L"a\u3000b", L"a\vb"})
        EXPECT_FALSE(HasWhitespace(text)) << text;
}
