// The engine's format table against the imaging library's own: the engine
// offers what the library reads and writes, under the library's names, and
// names the files it writes with extensions the library takes for the same
// format. A row added to one table and not the other fails here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "formats.h"
#include "tables/format_table.h"

namespace {

using imaging::FindFormat;
using imaging::FindFormatByPath;
using imaging::FormatInfo;
using imaging::ReadPath;
using imaging::WritePath;

// The program's format names are ASCII.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

bool SameFamily(const FormatInfo* a, const FormatInfo* b)
{
    return a == b || (a && b && a->family && b->family && std::string(a->family) == b->family);
}

// Every row of the engine's table, by id (ids with no row give the
// unlisted record).
std::vector<CImgFormat> EngineRows()
{
    std::vector<CImgFormat> rows;
    for (int id = 0; id < IMG_FORMAT_UNLISTED; ++id)
        if (const CImgFormat row = GetImgFormatById(id); row.id == id)
            rows.push_back(row);
    return rows;
}

TEST(EngineFormatTable, OffersWhatTheLibraryReadsAndWrites)
{
    const std::vector<CImgFormat> rows = EngineRows();
    ASSERT_FALSE(rows.empty());
    for (const CImgFormat& row : rows) {
        const std::string name = Narrow(row.name);
        SCOPED_TRACE(name);
        const FormatInfo* info = FindFormat(name);
        ASSERT_NE(info, nullptr) << "the library does not know the format";
        EXPECT_EQ(info->read != ReadPath::None, row.input != 0);
        EXPECT_EQ(info->write != WritePath::None, row.output != 0);
    }
}

TEST(EngineFormatTable, TheLibraryReadsNothingTheEngineDoesNotOffer)
{
    std::set<std::string> offered;
    for (const CImgFormat& row : GetInputFormats())
        offered.insert(Narrow(row.name));
    for (const FormatInfo* info : imaging::InputFormats())
        EXPECT_TRUE(offered.count(info->name)) << info->name;
}

TEST(EngineFormatTable, ExtensionsLeadToTheSameFormatInTheLibrary)
{
    for (const CImgFormat& row : EngineRows()) {
        SCOPED_TRACE(Narrow(row.name));
        const FormatInfo* info = FindFormat(Narrow(row.name));
        ASSERT_NE(info, nullptr);
        // An imported file is routed by its extension: the engine's must
        // lead to this row.
        if (row.input) {
            EXPECT_EQ(FindFormatByPath("picture." + Narrow(row.ext)), info);
        }
        // A written file's extension names its format or one of its family
        // (PNG8 writes a .png), so that it reads back as what it is.
        if (row.output) {
            ASSERT_FALSE(row.outputExt.empty());
            EXPECT_TRUE(SameFamily(FindFormat(Upper(Narrow(row.outputExt))), info)) << Narrow(row.outputExt);
        }
    }
}

} // namespace
