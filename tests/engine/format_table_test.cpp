/*
 * Checks the image format table and its lookups: the output list and the index into it, the input
 * list and its map keyed by lowercase extension, rows by id, case-sensitive searches by extension
 * and by name, and the DPI choices.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwctype>
#include <set>

#include "tables/format_table.h"

namespace {

// Keeps only the display names, so a whole list can be compared in one expectation.
std::vector<std::wstring> Names(const std::vector<CImgFormat>& rows)
{
    std::vector<std::wstring> names;
    for (const CImgFormat& row : rows)
        names.push_back(row.name);
    return names;
}

} // namespace

// The index query never fills the output list. The check runs in a fresh
// process (re-executed), where nothing has filled the list yet.
TEST(FormatTable, OutputIndexIsUnknownUntilTheListIsFilled)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits 0 only if the index was -1 before the list was filled and 0 after it; any
    // other outcome exits 1 and fails the expectation.
    EXPECT_EXIT(
        {
            const bool before = GetOutputFormatIndex(L"JPG") == -1;
            GetOutputFormats();
            std::exit(before && GetOutputFormatIndex(L"JPG") == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Here the list is filled first, so indexes follow table order: JPG is first and XPM is at 32.
    // The search is case-sensitive, and a name absent from the output list, such as HEIC, gives
    // -1.
    GetOutputFormats();
    EXPECT_EQ(GetOutputFormatIndex(L"JPG"), 0);
    EXPECT_EQ(GetOutputFormatIndex(L"XPM"), 32);
    EXPECT_EQ(GetOutputFormatIndex(L"jpg"), -1);
    EXPECT_EQ(GetOutputFormatIndex(L"HEIC"), -1);
}

TEST(FormatTable, OutputListKeepsTheTableOrder)
{
    const std::vector<std::wstring> names = Names(GetOutputFormats());
    // There are 54 output rows in table order. PDF, XPM and PGM at 31 to 33 pin the middle of the
    // order, and VIFF, WBMP and XBM end it.
    ASSERT_EQ(names.size(), 54u);
    const std::vector<std::wstring> first = {L"JPG",  L"JPEG", L"PNG", L"BMP", L"TIF",
                                             L"WEBP", L"AAI",  L"ART", L"BRF", L"CIN"};
    EXPECT_EQ(std::vector<std::wstring>(names.begin(), names.begin() + 10), first);
    EXPECT_EQ(names[31], L"PDF");
    EXPECT_EQ(names[32], L"XPM");
    EXPECT_EQ(names[33], L"PGM");
    EXPECT_EQ(std::vector<std::wstring>(names.end() - 3, names.end()),
              (std::vector<std::wstring>{L"VIFF", L"WBMP", L"XBM"}));
}

TEST(FormatTable, InputListAndMap)
{
    const std::vector<CImgFormat> inputs = GetInputFormats();
    // The map has one entry per input row, and each lowercase key maps to itself. Upper case HEIC
    // is absent, and pdf, brf, avs and cals are not inputs.
    EXPECT_EQ(inputs.size(), 82u);
    const auto map = GetInputFormatMap();
    EXPECT_EQ(map.size(), 82u);
    for (const wchar_t* ext : {L"heic", L"hif", L"livp", L"avif", L"jfif", L"xcf", L"jpg", L"png64"}) {
        ASSERT_TRUE(map.count(ext)) << ext;
        EXPECT_EQ(map.at(ext), ext);
    }
    for (const wchar_t* ext : {L"pdf", L"brf", L"avs", L"cals", L"HEIC"})
        EXPECT_FALSE(map.count(ext)) << ext;
}

TEST(FormatTable, EveryRowIsConsistent)
{
    int both = 0;
    int neither = 0;
    std::set<int> ids;
    // Ids 0 to 91 span the table. Ids 19 and 49 return the unlisted marker, so 90 rows are
    // checked.
    for (int id = 0; id <= 91; ++id) {
        const CImgFormat row = GetImgFormatById(id);
        if (id == 19 || id == 49) {
            EXPECT_EQ(row.id, IMG_FORMAT_UNLISTED);
            continue;
        }
        ASSERT_EQ(row.id, id);
        EXPECT_EQ(FindImgFormat(row.ext).id, id);
        std::wstring upper = row.ext;
        for (wchar_t& c : upper)
            c = static_cast<wchar_t>(towupper(c));
        // A row's name is its extension in upper case: ext jpg gives name JPG.
        EXPECT_EQ(row.name, upper);
        // Every output names the extension its files get; the PNG variants
        // all write ".png", the others their own extension.
        const std::wstring written = row.name.rfind(L"PNG", 0) == 0 ? L"png" : row.ext;
        // Rows that are not outputs must have an empty outputExt. PNG variants such as PNG8 write
        // png.
        EXPECT_EQ(row.outputExt, row.output ? written : L"") << row.ext;
        both += row.input && row.output;
        neither += !row.input && !row.output;
    }
    // Of the 90 rows, 48 are both input and output, and 2 are neither.
    EXPECT_EQ(both, 48);
    EXPECT_EQ(neither, 2);
}

TEST(FormatTable, LookUps)
{
    const CImgFormat jpg = FindImgFormat(L"jpg");
    EXPECT_EQ(jpg.id, 32);
    EXPECT_EQ(jpg.ext, L"jpg");
    EXPECT_EQ(jpg.name, L"JPG");
    EXPECT_EQ(jpg.input, 1);
    EXPECT_EQ(jpg.output, 1);

    // The extension search is case-sensitive: JPG matches no row and gives an empty row with the
    // unlisted id and both flags zero.
    const CImgFormat upper = FindImgFormat(L"JPG");
    EXPECT_EQ(upper.id, IMG_FORMAT_UNLISTED);
    EXPECT_TRUE(upper.ext.empty());
    EXPECT_TRUE(upper.name.empty());
    EXPECT_EQ(upper.input + upper.output, 0);

    EXPECT_EQ(FindImgFormat(L"avs").id, 3);
    // jp2 can be written but not read.
    EXPECT_EQ(FindImgFormat(L"jp2").output, 1);
    EXPECT_EQ(FindImgFormat(L"jp2").input, 0);
    EXPECT_EQ(FindImgFormatByName(L"PNG8").id, 63);
    EXPECT_EQ(FindImgFormatByName(L"png8").id, IMG_FORMAT_UNLISTED);
    // Ids just outside 0..91 return the unlisted row rather than failing.
    EXPECT_EQ(GetImgFormatById(92).id, IMG_FORMAT_UNLISTED);
    EXPECT_EQ(GetImgFormatById(-1).id, IMG_FORMAT_UNLISTED);
}

TEST(DpiTable, RowsAndIndex)
{
    // There are nine choices, with dpi -1 first. 300 sits at index 5, and a value that is not
    // offered, such as 100, gives -1.
    const auto& rows = GetDpiChoices();
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0].dpi, -1);
    EXPECT_EQ(rows[0].label, L"不调整");
    EXPECT_EQ(rows[8].dpi, 1000);
    EXPECT_EQ(rows[8].label, L"1000dpi");
    EXPECT_EQ(FindDpiChoiceIndex(-1), 0);
    EXPECT_EQ(FindDpiChoiceIndex(300), 5);
    EXPECT_EQ(FindDpiChoiceIndex(100), -1);
}
