#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "imaging/cmn_progress.h"
#include "soui/types.h"
#include "text/convert.h"

namespace {

using namespace std::string_literals;

// Every text conversion of the program reads its input up to the first NUL,
// whichever layer it lives in; they once disagreed, so a name with a NUL in
// it named one file in one place and another file elsewhere.
TEST(TextConversions, EveryFormEndsAtTheFirstNul)
{
    const std::vector<std::pair<const char*, std::function<std::string(const std::wstring&)>>> toUtf8 = {
        {"UnicodeToUtf8", [](const std::wstring& t) { return UnicodeToUtf8(t); }},
        {"WideToUtf8", [](const std::wstring& t) { return WideToUtf8(t); }},
        {"TextToUtf8", [](const std::wstring& t) { return TextToUtf8(t); }},
        {"TextToUtf8String", [](const std::wstring& t) { return TextToUtf8String(t); }},
        {"S_W2U8", [](const std::wstring& t) { return SOUI::S_W2U8(t); }},
    };
    for (const auto& [name, convert] : toUtf8)
        EXPECT_EQ(convert(L"照\0片.heic"s), "\xE7\x85\xA7") << name;

    const std::vector<std::pair<const char*, std::function<std::wstring(const std::string&)>>> fromUtf8 = {
        {"Utf8ToUnicode", [](const std::string& t) { return Utf8ToUnicode(t); }},
        {"Utf8ToText", [](const std::string& t) { return Utf8ToText(t); }},
        {"S_U82W", [](const std::string& t) { return SOUI::S_U82W(t); }},
    };
    for (const auto& [name, convert] : fromUtf8)
        EXPECT_EQ(convert("\xE7\x85\xA7\0x.heic"s), L"照") << name;
}

} // namespace
