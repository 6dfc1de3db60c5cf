#include <gtest/gtest.h>

#include "usage/code_data.h"

namespace {

TEST(CodeData, AnEmptyRecordStillCarriesExtData)
{
    CCodeData record;
    EXPECT_EQ(record.ToString(), R"({"ext_data":{}})");
    record.SetWindow(L"");
    record.SetButton(L"");
    record.SetType(L"process");
    EXPECT_EQ(record.ToString(), R"({"button":"","ext_data":{},"type":"process","window":""})");
}

TEST(CodeData, WritesCompactSortedUtf8AndEachSetterReplaces)
{
    CCodeData record;
    record.SetType(L"first");
    record.SetType(L"process");
    record.SetWindow(L"主窗口");
    record.SetExtText(L"zeta", L"z");
    record.SetExtNumber(L"count", 3);
    record.SetExtNumber(L"count", 7);
    record.SetExtNumber(L"alpha", 1);
    record.SetExtText(L"alpha", L"a"); // a text replaces the number
    record.SetExtArray(L"list", {L"x", L"y"});
    CqJsonCpp nested;
    nested.AddString(L"b", L"2");
    nested.AddString(L"a", L"1");
    record.SetExtObject(L"nested", nested);
    const std::string expected =
        R"({"ext_data":{"alpha":"a","count":7,"list":["x","y"],"nested":{"a":"1","b":"2"},"zeta":"z"},)"
        R"("type":"process","window":"主窗口"})";
    EXPECT_EQ(record.ToString(), expected);
    // Writing again gives the same text: "ext_data" is replaced, not doubled.
    EXPECT_EQ(record.ToString(), expected);
    EXPECT_EQ(record.ToWString(),
              L"{\"ext_data\":{\"alpha\":\"a\",\"count\":7,\"list\":[\"x\",\"y\"],\"nested\":{"
              L"\"a\":\"1\",\"b\":\"2\"},\"zeta\":\"z\"},\"type\":\"process\",\"window\":\"主窗口\"}");
}

TEST(CodeData, ExtDataSetLaterReplacesOneAddedByHand)
{
    CCodeData record;
    CqJsonCpp stray;
    stray.AddString(L"old", L"1");
    record.AddObject(L"ext_data", stray);
    record.SetExtText(L"new", L"2");
    EXPECT_EQ(record.ToString(), R"({"ext_data":{"new":"2"}})");
}

} // namespace
