/*
 * Checks three replacement functions on one table: ReplaceFirst returns a changed copy, while
 * ReplaceAll and ReplaceAllRepeated change the given string. Repeated differs only where a
 * replacement forms a new match: in aab, ab to b gives ab once, but b when repeated.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/replace.h"

TEST(Replace, FirstAllAndRepeated)
{
    struct Case {
        std::wstring text;
        std::wstring what;
        std::wstring with;
        std::wstring first;
        std::wstring all;
        std::wstring repeated;
    };
    const std::vector<Case> cases = {
        {L"aab", L"ab", L"b", L"ab", L"ab", L"b"},
        {L"a.b.c", L".", L"::", L"a::b.c", L"a::b::c", L"a::b::c"},
        {L"abc", L"x", L"y", L"abc", L"abc", L"abc"},
        {L"", L"a", L"b", L"", L"", L""},
        // An empty searched text changes nothing.
        {L"abc", L"", L"x", L"abc", L"abc", L"abc"},
        // A replacement holding the searched text is put in once.
        {L"a-a", L"a", L"aa", L"aa-a", L"aa-aa", L"aa-aa"},
        {L"xx", L"x", L"", L"x", L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReplaceFirst(c.text, c.what, c.with), c.first) << c.text;
        std::wstring all = c.text;
        // Equal addresses show the returned reference is the string that was changed, not a copy.
        EXPECT_EQ(&ReplaceAll(all, c.what, c.with), &all);
        EXPECT_EQ(all, c.all) << c.text;
        std::wstring repeated = c.text;
        EXPECT_EQ(&ReplaceAllRepeated(repeated, c.what, c.with), &repeated);
        EXPECT_EQ(repeated, c.repeated) << c.text;
    }
}
