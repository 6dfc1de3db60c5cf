/*
 * Tests the CRegExW and CRegExA wrappers. fetchAll collects every match with its groups, fetch
 * returns the first match's groups, and fetchGroup returns the first capture group as a string.
 * Results go into vectors owned by the caller, and errors are kept as text read through getErr,
 * which stays empty after successful calls. Empty arguments return false without touching the
 * output or the error text. Engine failures such as bad expressions or overly complex matches are
 * caught and turned into error texts with a fixed prefix.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "regex/reg_ex.h"

using WGroups = std::vector<std::wstring>;
using WMatches = std::vector<WGroups>;

TEST(RegEx, FetchAllCollectsEveryMatch)
{
    // Each inner vector of matches holds the whole match followed by every capture group, with an
    // empty string for a group that took no part.
    struct Case {
        std::wstring expression;
        std::wstring text;
        bool found;
        WMatches matches;
    };
    // "^a" on "aaa" yields three matches because each search starts anew; "a*" on "baa" yields an
    // empty match before b, then "aa", then an empty match at the end.
    const std::vector<Case> cases = {
        {LR"(([a-z])(\d))", L"a1b2", true, {{L"a1", L"a", L"1"}, {L"b2", L"b", L"2"}}},
        // Each search treats its start as the beginning of the text.
        {L"^a", L"aaa", true, {{L"a"}, {L"a"}, {L"a"}}},
        {L"(a)|(b)", L"b", true, {{L"b", L"", L"b"}}},
        {L"中(.)", L"中文中国", true, {{L"中文", L"文"}, {L"中国", L"国"}}},
        {L"x", L"abc", false, {}},
        // Expressions that match empty text end after the last character.
        {L"a*", L"baa", true, {{L""}, {L"aa"}, {L""}}},
        {L"", L"abc", false, {}},
        {L"(?=b)", L"abab", true, {{L""}, {L""}}},
    };
    for (const Case& c : cases) {
        // A fresh object per row means getErr reflects only this row's call.
        CRegExW regex;
        WMatches matches;
        EXPECT_EQ(regex.fetchAll(matches, c.expression, c.text), c.found) << c.expression;
        EXPECT_EQ(matches, c.matches) << c.expression;
        EXPECT_STREQ(regex.getErr(), L"") << c.expression;
    }
}

TEST(RegEx, EmptyArgumentsLeaveResultsAndErrorAlone)
{
    CRegExW regex;
    WMatches matches = {{L"kept"}};
    // Empty expression or empty text returns false before any search, so matches keeps its old
    // content.
    EXPECT_FALSE(regex.fetchAll(matches, L"", L"text"));
    EXPECT_FALSE(regex.fetchAll(matches, L"x", L""));
    EXPECT_EQ(matches, (WMatches{{L"kept"}}));
    EXPECT_STREQ(regex.getErr(), L"");

    CRegExA narrow;
    std::vector<std::string> groups = {"kept"};
    EXPECT_FALSE(narrow.fetch(groups, "", "text"));
    EXPECT_EQ(groups, std::vector<std::string>{"kept"});
    // On empty text fetchGroup returns an empty string.
    EXPECT_EQ(narrow.fetchGroup("(x)", ""), "");
}

TEST(RegEx, EngineFailuresBecomeErrorTexts)
{
    CRegExW regex;
    WMatches matches = {{L"old"}};
    // Unlike the empty-argument case, a bad expression clears the output.
    EXPECT_FALSE(regex.fetchAll(matches, L"(a", L"aaa"));
    EXPECT_TRUE(matches.empty());
    const std::wstring wideError = regex.getErr();
    // rfind from position 0 checks that the text starts with the prefix; the next line checks that
    // more text follows it.
    EXPECT_EQ(wideError.rfind(L"fetch boost::bad_expression ", 0), 0u) << wideError;
    EXPECT_GT(wideError.size(), std::wstring(L"fetch boost::bad_expression ").size());

    CRegExA narrow;
    std::vector<std::string> groups;
    EXPECT_FALSE(narrow.fetch(groups, "[z-a]", "abc"));
    EXPECT_EQ(std::wstring(narrow.getErr()).rfind(L"fetch boost::bad_expression ", 0), 0u);
    EXPECT_EQ(narrow.fetchGroup("(", "abc"), "");

    // A match too complex for the engine's limits is caught as well.
    CRegExA complex;
    // Nested stars over 100 'a' with no 'c' exhaust the engine's limits; this is reported with a
    // different prefix that names the fetch method.
    EXPECT_FALSE(complex.fetch(groups, "(a*)*(b*)*(a*)*c", std::string(100, 'a')));
    const std::wstring complexError = complex.getErr();
    EXPECT_EQ(complexError.rfind(L"boost::exception ", 0), 0u) << complexError;
    EXPECT_NE(complexError.find(L"::fetch"), std::wstring::npos) << complexError;
}

TEST(RegEx, FetchAndFetchGroupOnNarrowText)
{
    CRegExA regex;
    std::vector<std::string> groups;
    // Only the first match "12-34" and its two groups are kept; "56-78" is ignored.
    EXPECT_TRUE(regex.fetch(groups, "(\\d+)-(\\d+)", "x 12-34 56-78"));
    EXPECT_EQ(groups, (std::vector<std::string>{"12-34", "12", "34"}));
    // A failed fetch empties groups.
    EXPECT_FALSE(regex.fetch(groups, "q", "abc"));
    EXPECT_TRUE(groups.empty());

    const std::string header = "Content-Disposition: attachment; filename=report.pdf\r\n";
    EXPECT_EQ(regex.fetchGroup("Content-Disposition:.+?filename=([^\\s]+)", header), "report.pdf");
    // The expression matches, but without a capture group fetchGroup returns an empty string.
    EXPECT_EQ(regex.fetchGroup("filename=\\S+", header), ""); // no capture group
    EXPECT_EQ(regex.fetchGroup("(nothing)", header), "");
    // The expression ends at its first NUL (the literal's length includes the text after it).
    using namespace std::string_literals;
    // The std::string literal keeps the NUL and the unbalanced "(" after it, yet the call succeeds
    // with group "re" and no error, so only "(re)port" is used.
    EXPECT_EQ(regex.fetchGroup("(re)port\0junk("s, header), "re");
    EXPECT_STREQ(regex.getErr(), L"");
}
