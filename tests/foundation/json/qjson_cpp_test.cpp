/*
 * Checks CqJsonCpp, a JSON builder whose ToString gives compact UTF-8 text and whose ToWString
 * gives the same text as wide characters. Keys are written in byte order, a key set twice keeps
 * the last value, and empty string or object arrays are left out. An object without members prints
 * as null. Copies are deep, and a subclass may override ToString and still be deleted through a
 * base pointer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "json/qjson_cpp.h"

namespace {

// A usage-log style record: its own extension object becomes "ext_data".
class Record : public CqJsonCpp {
public:
    // Holding a share of the counter lets the test see, through use_count, whether this object's
    // members were destroyed.
    explicit Record(std::shared_ptr<int> alive) : m_alive(std::move(alive)) {}
    std::string ToString() override
    {
        // ObjectRef makes the nested object on first use, so ext_data is filled just before the
        // base class writes everything out.
        ObjectRef(L"ext_data").AddString(L"k", L"v");
        return CqJsonCpp::ToString();
    }

private:
    std::shared_ptr<int> m_alive; // shows whether the destructor ran
};

} // namespace

TEST(QJsonCpp, WritesCompactJsonInByteOrder)
{
    CqJsonCpp empty;
    EXPECT_EQ(empty.ToString(), "null");

    CqJsonCpp json;
    json.AddString(L"b", L"b");
    json.AddString(L"a", L"中");
    json.AddString(L"B", L"first");
    json.AddString(L"ab", L"\"quote\\");
    json.AppendString(L"arr", L"x");
    json.AppendString(L"arr", L"y");
    json.SetStringArray(L"none", {});
    json.AddString(L"b", L"replaced");
    // B sorts before a, and ab before b, because keys compare by byte value. The escapes keep the
    // quote and the backslash inside the string.
    EXPECT_EQ(json.ToString(),
              "{\"B\":\"first\",\"a\":\"中\",\"ab\":\"\\\"quote\\\\\",\"arr\":[\"x\",\"y\"],\"b\":\"replaced\"}");
    EXPECT_EQ(json.ToWString(),
              L"{\"B\":\"first\",\"a\":\"中\",\"ab\":\"\\\"quote\\\\\",\"arr\":[\"x\",\"y\"],\"b\":\"replaced\"}");
}

TEST(QJsonCpp, NestedObjectsAndArrays)
{
    CqJsonCpp inner;
    inner.AddString(L"n", L"1");
    CqJsonCpp json;
    json.AddObject(L"obj", inner);
    // Calling ObjectRef alone adds an empty member, which is written as null.
    json.ObjectRef(L"empty");
    json.SetObjectArray(L"list", {inner, CqJsonCpp()});
    json.SetObjectArray(L"nolist", {});
    EXPECT_EQ(json.ToString(), "{\"empty\":null,\"list\":[{\"n\":\"1\"},null],\"obj\":{\"n\":\"1\"}}");

    // Copies are deep.
    CqJsonCpp copy = json;
    copy.ObjectRef(L"obj").AddString(L"n", L"2");
    EXPECT_EQ(json.ObjectRef(L"obj").ToString(), "{\"n\":\"1\"}");
    EXPECT_EQ(copy.ObjectRef(L"obj").ToString(), "{\"n\":\"2\"}");
}

TEST(QJsonCpp, KeyInSeveralMapsTakesTheLastSetInsteadOfThrowing)
{
    CqJsonCpp json;
    json.AddString(L"k", L"text");
    json.AppendString(L"k", L"element");
    json.ObjectRef(L"o").AddString(L"x", L"1");
    // The key o held a nested object first; the later object array replaces it in the output.
    json.SetObjectArray(L"o", {CqJsonCpp()});
    std::string text;
    ASSERT_NO_THROW(text = json.ToString());
    // k was a string and then a string array, and o was an object and then an object array; only
    // the last kind set for each key is written.
    EXPECT_EQ(text, "{\"k\":[\"element\"],\"o\":[null]}");
}

TEST(QJsonCpp, SubclassOverrideAndDeletionThroughTheBase)
{
    auto alive = std::make_shared<int>(0);
    std::unique_ptr<CqJsonCpp> record = std::make_unique<Record>(alive);
    record->AddString(L"window", L"main");
    // ext_data appears, so ToWString goes through the overridden ToString.
    EXPECT_EQ(record->ToWString(), L"{\"ext_data\":{\"k\":\"v\"},\"window\":\"main\"}");
    EXPECT_EQ(alive.use_count(), 2);
    record.reset();
    EXPECT_EQ(alive.use_count(), 1); // the subclass's members were destroyed
}
