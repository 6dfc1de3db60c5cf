/*
 * Checks how CJsonCppData builds JSON text. Keyed strings, string arrays, object lists and set
 * objects become one JSON object with its keys in sorted order, and root objects become a
 * top-level array. Mixing keyed members with root objects gives empty text rather than an
 * exception. It also checks the static writers WriteJson and WriteJsonW in compact and styled
 * form.
 */
#include <gtest/gtest.h>

#include <string>

#include "json/json_cpp_data.h"

TEST(JsonCppData, Serialisation)
{
    CJsonCppData empty;
    // With no members at all, ToString gives empty text, not an object or null.
    EXPECT_EQ(empty.ToString(), L"");

    CJsonCppData one;
    one.AddString(L"k", L"a");
    EXPECT_EQ(one.ToString(), L"{\"k\":\"a\"}");

    CJsonCppData lists;
    lists.AppendObject(L"objs", {});
    lists.AppendObject(L"objs", {});
    // Members come out sorted by key, so a is written before b whatever order they were given in.
    lists.AppendObject(L"full", {{L"b", L"2"}, {L"a", L"1"}});
    lists.AppendObject(L"full", {});
    lists.AppendString(L"texts", L"中");
    lists.SetObject(L"flat", {});
    lists.SetObject(L"set", {{L"x", L"y"}});
    // Empty objects are dropped. objs becomes an empty list, flat does not appear at all, and full
    // keeps only its one non-empty element.
    EXPECT_EQ(lists.ToString(),
              L"{\"full\":[{\"a\":\"1\",\"b\":\"2\"}],\"objs\":[],\"set\":{\"x\":\"y\"},\"texts\":[\"中\"]}");

    CJsonCppData root;
    root.AppendRootObject({{L"a", L"1"}});
    // An empty root object is skipped, so the array ends with two elements, not three.
    root.AppendRootObject({});
    root.AppendRootObject({{L"b", L"2"}});
    EXPECT_EQ(root.ToString(), L"[{\"a\":\"1\"},{\"b\":\"2\"}]");
}

TEST(JsonCppData, RootListWithKeyedMembersGivesEmptyTextInsteadOfThrowing)
{
    CJsonCppData mixed;
    mixed.AddString(L"k", L"v");
    mixed.AppendRootObject({{L"a", L"1"}});
    std::wstring text = L"unset";
    ASSERT_NO_THROW(text = mixed.ToString());
    EXPECT_EQ(text, L"");

    CJsonCppData after;
    after.AppendRootObject({{L"a", L"1"}});
    after.SetObject(L"o", {{L"x", L"y"}});
    ASSERT_NO_THROW(text = after.ToString());
    EXPECT_EQ(text, L"");
}

TEST(JsonCppData, MembershipAndWriters)
{
    CJsonCppData data;
    EXPECT_FALSE(data.HasStringArray(L"k"));
    EXPECT_FALSE(data.HasObjectList(L"o"));
    data.AppendString(L"k", L"v");
    data.AppendObject(L"o", {});
    EXPECT_TRUE(data.HasStringArray(L"k"));
    EXPECT_TRUE(data.HasObjectList(L"o"));

    Json::Value value;
    value["a"] = "é";
    value["n"] = 1;
    EXPECT_EQ(CJsonCppData::WriteJson(value, false), "{\"a\":\"é\",\"n\":1}");
    // Styled output indents with tabs and puts spaces around each colon; compact output has
    // neither.
    EXPECT_EQ(CJsonCppData::WriteJsonW(value, true), L"{\n\t\"a\" : \"é\",\n\t\"n\" : 1\n}");
}
