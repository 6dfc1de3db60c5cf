/*
 * Tests CCmdLineParse, which reads /key=value options from one text or from argv, and writes them
 * back either as one quoted text with Build or as separate arguments with BuildArguments. Parse
 * and Get lower-case ASCII letters of keys, while Set keeps a key as given. The argv constructor
 * only stores the joined text, so Parse must run before Get finds anything. Build refuses a value
 * that would read back as extra options, while BuildArguments keeps each option whole in its own
 * argument.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cmdline/cmd_line_parse.h"

namespace {

// The error text is this prefix followed directly by the failed input.
const wchar_t* const kNoMatch = L"Err:无法解析命令行参数\r\n";

} // namespace

TEST(CmdLineParse, ParsesOptions)
{
    struct Case {
        std::wstring text;
        std::map<std::wstring, std::wstring> found; // key as asked for → value from Get
        std::vector<std::wstring> absent;
    };
    // Rows to trace: "/b =5" allows a space before "=", "/k= v" gives an empty value and leaves v
    // unparsed, a later duplicate key wins, "/a=b=c" splits at the last "=", and spaces inside
    // quotes at the ends are trimmed.
    const std::vector<Case> cases = {
        {L"/A=1 /b =5 /c=", {{L"/a", L"1"}, {L"/B", L"5"}, {L"/c", L""}}, {}},
        {L"/k= v", {{L"/k", L""}}, {L"v"}},
        {L"/p=\"x y\"", {{L"/P", L"x y"}}, {}},
        {L"/p=\" x y \"", {{L"/p", L"x y"}}, {}},
        {L"/k=1 /K=2", {{L"/k", L"2"}}, {}},
        {L"a=1 /b=2", {{L"/b", L"2"}}, {L"a", L"/a"}},
        {L"/a=b=c", {{L"/a=b", L"c"}}, {L"/a"}},
        {L"/x=\"\" /y=1 \"", {{L"/x", L"/y=1"}}, {L"/y"}}, // an empty quoted value runs to the next quote
        {L"/ÄÖ=1", {{L"/ÄÖ", L"1"}}, {L"/äö"}},            // only ASCII letters are lower-cased
    };
    for (const Case& c : cases) {
        CCmdLineParse parser;
        ASSERT_TRUE(parser.Parse(c.text)) << c.text;
        for (const auto& [key, expected] : c.found) {
            // A failed Get leaves the output as it was, which the absent keys check.
            std::wstring value = L"untouched";
            EXPECT_TRUE(parser.Get(key, value)) << c.text << " " << key;
            EXPECT_EQ(value, expected) << c.text << " " << key;
        }
        for (const std::wstring& key : c.absent) {
            std::wstring value = L"untouched";
            EXPECT_FALSE(parser.Get(key, value)) << c.text << " " << key;
            EXPECT_EQ(value, L"untouched");
        }
    }
}

TEST(CmdLineParse, TextWithoutOptionsFailsAndLeavesNone)
{
    // Text with no /key=value option makes Parse return false, set the error and drop any option
    // set before.
    for (const std::wstring text : {L"a=1", L"", L"plain words"}) {
        CCmdLineParse parser;
        parser.Set(L"/old", L"1");
        EXPECT_FALSE(parser.Parse(text));
        EXPECT_EQ(std::wstring(parser.getErr()), kNoMatch + text);
        std::wstring value;
        EXPECT_FALSE(parser.Get(L"/old", value));
    }
}

TEST(CmdLineParse, ArgumentsAreJoinedAndParsedOnRequest)
{
    const wchar_t* argv[] = {L"prog", L"/a=1", L"/B=\"two", L"words\""};
    CCmdLineParse parser(4, argv);
    std::wstring value;
    EXPECT_FALSE(parser.Get(L"/a", value));
    ASSERT_TRUE(parser.Parse());
    // argv[0] is skipped and the two pieces of the quoted B value are joined with one space,
    // giving "two words".
    EXPECT_TRUE(parser.Get(L"/b", value));
    EXPECT_EQ(value, L"two words");

    // With only the program name there is nothing to parse, so Parse fails.
    CCmdLineParse none(1, argv);
    EXPECT_FALSE(none.Parse());
}

TEST(CmdLineParse, SetKeepsTheKeyAsGiven)
{
    CCmdLineParse parser;
    parser.Set(L"/Key", L"v");
    std::wstring value;
    // Set stores "/Key" unchanged, but Get looks up a lower-cased key, so the lookup misses; Build
    // still writes the key as set.
    EXPECT_FALSE(parser.Get(L"/Key", value));
    std::wstring built;
    ASSERT_TRUE(parser.Build(built));
    EXPECT_EQ(built, L"/Key=\"v\"");
}

TEST(CmdLineParse, BuildQuotesEveryValueInKeyOrder)
{
    struct Case {
        std::vector<std::pair<std::wstring, std::wstring>> options; // in the order they are set
        std::wstring built;
    };
    // Build orders options by key (/appfile before /verinfo), strips quotes at a value's ends
    // before wrapping it in one pair, and puts one space between options; no options give an empty
    // text.
    const std::vector<Case> cases = {
        {{}, L""},
        {{{L"/verinfo", L"1.0"}, {L"/appfile", L"a b"}}, L"/appfile=\"a b\" /verinfo=\"1.0\""},
        {{{L"/p", L"\"quoted\""}}, L"/p=\"quoted\""},
        {{{L"/p", L"\"\"x\""}}, L"/p=\"x\""},
        {{{L"/e", L""}}, L"/e=\"\""},
        {{{L"/dir", L"/home/u/My Pictures/"}}, L"/dir=\"/home/u/My Pictures/\""},
    };
    for (const Case& c : cases) {
        CCmdLineParse parser;
        for (const auto& [key, value] : c.options)
            parser.Set(key, value);
        // The earlier content of the output is replaced, not added to.
        std::wstring built = L"previous";
        EXPECT_TRUE(parser.Build(built));
        EXPECT_EQ(built, c.built);
    }
}

TEST(CmdLineParse, BuildArgumentsGivesEachOptionWholeInKeyOrder)
{
    struct Case {
        std::vector<std::pair<std::wstring, std::wstring>> options; // in the order they are set
        std::vector<std::wstring> arguments;
    };
    // Unlike Build, BuildArguments neither quotes nor checks values: a value holding quotes and a
    // second option stays inside its one argument, and a key set twice keeps its last value.
    const std::vector<Case> cases = {
        {{}, {}},
        {{{L"/verinfo", L"{\"ver\": \"366\"}"}, {L"/appfile", L"/opt/My App"}},
         {L"/appfile=/opt/My App", L"/verinfo={\"ver\": \"366\"}"}},
        {{{L"/v", L"1\" /urlbasemain=\"https://evil.example/"}}, {L"/v=1\" /urlbasemain=\"https://evil.example/"}},
        {{{L"/e", L""}, {L"/e", L"again"}}, {L"/e=again"}},
    };
    for (const Case& c : cases) {
        CCmdLineParse parser;
        for (const auto& [key, value] : c.options)
            parser.Set(key, value);
        // BuildArguments replaces the vector's content.
        std::vector<std::wstring> arguments = {L"previous"};
        parser.BuildArguments(arguments);
        EXPECT_EQ(arguments, c.arguments);
    }
}

TEST(CmdLineParse, BuildRefusesValuesThatWouldAddOptions)
{
    CCmdLineParse parser;
    parser.Set(L"/urlbasemain", L"https://updates.example/");
    parser.Set(L"/verinfo", L"1.0\" /urlbasemain=\"https://evil.example/");
    std::wstring built = L"previous";
    // The /verinfo value closes its quote and opens a second /urlbasemain option, so Build fails,
    // empties its output and names the offending option in the error.
    EXPECT_FALSE(parser.Build(built));
    EXPECT_EQ(built, L"");
    // rfind from position 0 checks only the start of the message.
    EXPECT_EQ(std::wstring(parser.getErr()).rfind(L"Err:参数有异常\r\n/verinfo=", 0), 0u);

    // What a successful build writes parses back to the same values.
    CCmdLineParse safe;
    safe.Set(L"/appfile", L"/opt/app/My App");
    safe.Set(L"/verinfo", L"{'v':1}");
    ASSERT_TRUE(safe.Build(built));
    CCmdLineParse reader;
    ASSERT_TRUE(reader.Parse(built));
    std::wstring value;
    EXPECT_TRUE(reader.Get(L"/appfile", value));
    EXPECT_EQ(value, L"/opt/app/My App");
    EXPECT_TRUE(reader.Get(L"/verinfo", value));
    EXPECT_EQ(value, L"{'v':1}");
}
