/*
 * Checks CJsonCppReader. ValueToString turns JSON scalars into text and reports arrays, objects
 * and integers outside the unsigned 32-bit range as failures. ParseToMap flattens a top-level
 * object into a string map, and CheckMember throws exceptions with UTF-8 messages. Init and
 * Release create and drop the underlying parser. The local Parse helper reads text through the
 * reader's own parser, so the tests see values the same way the code does.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "json/json_cpp_reader.h"

using Members = std::map<std::string, std::string>;

namespace {

// A parse failure is recorded as a test failure showing the parser's error text, but the value is
// still returned.
Json::Value Parse(const std::string& text)
{
    CJsonCppReader reader;
    Json::Value value;
    std::string errors;
    EXPECT_TRUE(reader.GetReader()->parse(text.data(), text.data() + text.size(), &value, &errors)) << errors;
    return value;
}

} // namespace

TEST(JsonCppReader, ValueToStringByType)
{
    struct Case {
        std::string json;
        std::string text;
        bool ok;
    };
    // Integers are accepted only from 0 to 4294967295, so -1 and one past the maximum fail.
    // Doubles print with six significant digits, so 1234567.0 becomes 1.23457e+06, and booleans
    // print as 1 and 0. On failure the text holds a tag naming the cause.
    const std::vector<Case> cases = {
        {"null", "null", true},
        {"1", "1", true},
        {"4294967295", "4294967295", true},
        {"-1", "jcr_value_exception", false},
        {"4294967296", "jcr_value_exception", false},
        {"2.5", "2.5", true},
        {"0.1", "0.1", true},
        {"1234567.0", "1.23457e+06", true},
        {"\"x y\"", "x y", true},
        {"true", "1", true},
        {"false", "0", true},
        {"[1]", "jcr_value_array", false},
        {"{}", "jcr_value_object", false},
    };
    for (const Case& c : cases) {
        std::string text;
        // Each value is wrapped in an array so that a bare scalar parses as the element of a whole
        // document.
        EXPECT_EQ(CJsonCppReader::ValueToString(Parse("[" + c.json + "]")[0], text), c.ok) << c.json;
        EXPECT_EQ(text, c.text) << c.json;
    }
}

TEST(JsonCppReader, ParseToMap)
{
    Members members;
    EXPECT_TRUE(CJsonCppReader::ParseToMap(R"({"a":1,"b":"x","c":true,"d":null,"e":2.5})", members));
    EXPECT_EQ(members, (Members{{"a", "1"}, {"b", "x"}, {"c", "1"}, {"d", "null"}, {"e", "2.5"}}));

    // Stops at the first member without a text form, keeping those before it.
    Members partial = {{"other", "kept"}};
    // Members are visited in key order a, m, z. So a is stored before the array at m stops the
    // walk, z is never reached, and entries already in the map stay.
    EXPECT_FALSE(CJsonCppReader::ParseToMap(R"({"z":"late","m":[1],"a":"early"})", partial));
    EXPECT_EQ(partial, (Members{{"a", "early"}, {"other", "kept"}}));

    Members none;
    // A null root succeeds with nothing added, and the parser accepts a trailing comment.
    EXPECT_TRUE(CJsonCppReader::ParseToMap("null", none));
    EXPECT_TRUE(CJsonCppReader::ParseToMap(R"({"a":1} // comment)", none));
    EXPECT_FALSE(CJsonCppReader::ParseToMap(R"({"n":-1})", none));
    EXPECT_FALSE(CJsonCppReader::ParseToMap("{broken", none));
}

TEST(JsonCppReader, RootsWithoutMembersFailInsteadOfThrowing)
{
    // Deep nesting, like the other roots that are not objects, must give a plain false with an
    // empty map, never an exception.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    for (const std::string& text : std::vector<std::string>{"[1,2]", "42", "\"text\"", deep}) {
        Members members;
        bool ok = true;
        ASSERT_NO_THROW(ok = CJsonCppReader::ParseToMap(text, members)) << text.substr(0, 10);
        EXPECT_FALSE(ok) << text.substr(0, 10);
        EXPECT_TRUE(members.empty());
    }
}

TEST(JsonCppReader, CheckMemberThrowsUtf8Messages)
{
    const Json::Value object = Parse(R"({"present":1})");
    EXPECT_NO_THROW(CJsonCppReader::CheckMember(object, "present"));
    struct Case {
        Json::Value value;
        std::string key;
        std::string message;
    };
    // A value that is not an object fails before the key is looked at. A missing key is placed
    // after a CRLF in the message.
    const std::vector<Case> cases = {
        {Parse("[1]"), "present", "Error:json 不是对象"},
        {Parse("3"), "present", "Error:json 不是对象"},
        {object, "键", "Error:json对象key不存在\r\n键"},
    };
    for (const Case& c : cases) {
        try {
            CJsonCppReader::CheckMember(c.value, c.key);
            ADD_FAILURE() << "no exception for " << c.key;
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(JsonCppReader, ReleaseDropsTheParser)
{
    CJsonCppReader reader;
    // Init creates the parser that GetReader exposes; after Release that pointer is null.
    EXPECT_TRUE(reader.Init());
    EXPECT_NE(reader.GetReader(), nullptr);
    EXPECT_TRUE(reader.Release());
    EXPECT_EQ(reader.GetReader(), nullptr);
}
