// The named-id table: sorted for bisection, ids unique and dense, and the
// same names as the constants the code uses (app/res/names.h).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "res/named_id_table.h"
#include "res/names.h"
#include "soui/app.h"

namespace {

// Splits any wchar_t at or above 0x10000 into a surrogate pair, so comparing the results orders
// names by UTF-16 code units. For example, U+1F600 gives 0xD800 + (0xF600 >> 10) = 0xD83D, then
// 0xDC00 + (0xF600 & 0x3FF) = 0xDE00. That pair sorts below U+E000, although its code point is
// higher.
std::u16string Utf16(const wchar_t* text)
{
    std::u16string out;
    for (const wchar_t* p = text; *p != 0; ++p) {
        const char32_t c = static_cast<char32_t>(*p);
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

TEST(NamedIdTable, SortedByUtf16CodeUnitsWithDenseIds)
{
    ASSERT_EQ(NamedIdCount, 112u);
    EXPECT_STREQ(NamedIdTable[0].name, L"_name_start");
    EXPECT_EQ(NamedIdTable[0].id, 65535);
    std::set<int> ids;
    for (std::size_t i = 0; i < NamedIdCount; ++i) {
        // Ids must run without gaps from 65535, one per index. For example, entry 3 must carry
        // 65538.
        EXPECT_EQ(NamedIdTable[i].id, static_cast<int>(65535 + i)) << i;
        EXPECT_TRUE(ids.insert(NamedIdTable[i].id).second);
        // EXPECT_EQ on two wchar_t pointers compares addresses, so each NamedIdNames entry must be
        // the table's own string, not an equal copy.
        EXPECT_EQ(NamedIdNames[i], NamedIdTable[i].name) << "the pointer array follows the table";
        if (i > 0) {
            // The check is strictly less-than, so a duplicate name fails here as well as an entry
            // out of order.
            EXPECT_LT(Utf16(NamedIdTable[i - 1].name), Utf16(NamedIdTable[i].name))
                << "entry " << i << " breaks the ordinal order";
        }
    }
    // Upper case sorts before lower case, and the trailing blank stays.
    auto index = [](const wchar_t* name) {
        for (std::size_t i = 0; i < NamedIdCount; ++i)
            if (std::wstring(NamedIdTable[i].name) == name)
                return static_cast<int>(i);
        return -1;
    };
    // 'D' (0x44) is below 'a' (0x61) in code-unit order, so this pair is in order only under a
    // comparison that keeps case.
    EXPECT_LT(index(L"btn_Drop_add_file"), index(L"btn_add_dir"));
    EXPECT_GE(index(L"btn_batch_start "), 0);
    EXPECT_EQ(index(L"btn_batch_start"), -1);
}

// Every constant of names.h is in the table and nothing else is.
TEST(NamedIdTable, MatchesTheNameConstants)
{
    // The constants are read from the header's text by a regex and collected as sets, so their
    // order and repeats do not matter.
    std::ifstream in(std::string(APP_SOURCE_DIR) + "/app/res/names.h");
    ASSERT_TRUE(in) << "names.h not found under " << APP_SOURCE_DIR;
    std::stringstream text;
    text << in.rdbuf();
    const std::string src = text.str();
    const std::regex constant(R"re(const wchar_t\* (\w+) = L"([^"]*)";)re");
    std::set<std::string> declared;
    for (auto it = std::sregex_iterator(src.begin(), src.end(), constant); it != std::sregex_iterator(); ++it)
        declared.insert((*it)[2].str());
    std::set<std::string> table;
    for (std::size_t i = 0; i < NamedIdCount; ++i)
        table.insert(SOUI::S_W2U8(NamedIdTable[i].name));
    EXPECT_EQ(declared, table);
}

TEST(NamedIdTable, InstalledInTheUiDefinition)
{
    SOUI::SApplication app;
    InstallNamedIdTable(app);
    EXPECT_EQ(app.GetUiDef().GetNamedId(R::name::_name_start), 65535);
    EXPECT_EQ(app.GetUiDef().GetNamedId(R::name::btn_Drop_add_file), 65538);
    // With 112 entries, the last index is 111.
    EXPECT_EQ(app.GetUiDef().GetNamedId(R::name::wnd_tip), 65535 + 111);
    // Layouts may name a control's id as "@id/name".
    EXPECT_EQ(app.GetUiDef().Resolve(L"@id/tab_home"), std::to_wstring(app.GetUiDef().GetNamedId(R::name::tab_home)));
}

} // namespace
