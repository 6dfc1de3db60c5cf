// The engine's side of the file list and the error list.

#include <tuple>

#include "engine_test_support.h"
#include "job/task_result.h"
#include "shell/error_list.h"
#include "shell/file_list.h"

namespace enginetest {
namespace {

TEST(ErrorList, RowsAreGroupedByCodeWithOneHeaderEachAndClearEmptiesThem)
{
    CAdtrError errors;
    errors.AddError(ERROR_CODE_CONVERT, L"/p/e.jpg");
    errors.AddError(ERROR_CODE_FORMAT, L"/p/a.txt");
    errors.AddError(ERROR_CODE_PARSE, L"/p/c.jpg");
    errors.AddError(ERROR_CODE_FORMAT, L"/p/b.doc");
    // Four paths in three codes give seven rows: each code adds one header row before its first
    // path, so 4 + 3 = 7.
    EXPECT_EQ(errors.GetCount(), 7);
    const auto rows = errors.GetRows();
    // The (code, header) pairs show the groups ordered by code value (FORMAT 0, PARSE 2, CONVERT
    // 5) whatever the order of adding, and paths in a group keep their adding order (a.txt before
    // b.doc).
    std::vector<std::pair<int, bool>> shape;
    for (const auto& row : rows)
        shape.emplace_back(row.code, row.header);
    EXPECT_EQ(shape, (std::vector<std::pair<int, bool>>{
                         {0, true}, {0, false}, {0, false}, {2, true}, {2, false}, {5, true}, {5, false}}));
    // A header row carries the code's text, not a path.
    EXPECT_EQ(rows[0].text, L"不兼容该文件格式");
    EXPECT_EQ(rows[1].text, L"/p/a.txt");
    EXPECT_EQ(rows[2].text, L"/p/b.doc");
    EXPECT_EQ(rows[5].text, L"文件转换错误");
    errors.Clear();
    EXPECT_EQ(errors.GetCount(), 0);
    EXPECT_TRUE(errors.GetRows().empty());
}

TEST(ErrorList, InsertedRowsJoinTheEndOfTheirCodesGroup)
{
    CAdtrError errors;
    errors.AddError(ERROR_CODE_CONVERT, L"/p/a.jpg");
    struct Case {
        ErrorRow row;
    } cases[] = {
        {{ERROR_CODE_CONVERT, false, L"/p/b.jpg"}}, // after a.jpg
        {{ERROR_CODE_FORMAT, true, L"ignored"}},    // a header starts its group
        {{ERROR_CODE_CONVERT, true, L"ignored"}},   // the group has its header already
        {{ERROR_CODE_FORMAT, false, L"/p/c.txt"}},
    };
    // InsertRow drops a header whose group already has one, and otherwise lets it start the group;
    // as the expected rows show, the header's own text is replaced by the code's text.
    for (const auto& c : cases)
        errors.InsertRow(c.row);
    std::vector<std::tuple<int, bool, std::wstring>> rows;
    for (const auto& row : errors.GetRows())
        rows.emplace_back(row.code, row.header, row.text);
    EXPECT_EQ(rows, (std::vector<std::tuple<int, bool, std::wstring>>{
                        {0, true, L"不兼容该文件格式"},
                        {0, false, L"/p/c.txt"},
                        {5, true, L"文件转换错误"},
                        {5, false, L"/p/a.jpg"},
                        {5, false, L"/p/b.jpg"},
                    }));
    // Five rows: two headers and three paths; the duplicate CONVERT header added nothing.
    EXPECT_EQ(errors.GetCount(), 5);

    // A header alone is a group of one row.
    CAdtrError headerOnly;
    headerOnly.InsertRow({ERROR_CODE_PARSE, true, L""});
    EXPECT_EQ(headerOnly.GetCount(), 1);

    // The dialog's two fields, as the controller sets them.
    EXPECT_EQ(errors.GetMode(), ERROR_MODE_IMPORT);
    // A fresh list starts in import mode with zero successes; both are public fields that the
    // getters read back.
    EXPECT_EQ(errors.GetSuccessCount(), 0);
    errors.mode = ERROR_MODE_CONVERT;
    errors.successCount = 4;
    EXPECT_EQ(errors.GetMode(), ERROR_MODE_CONVERT);
    EXPECT_EQ(errors.GetSuccessCount(), 4);
}

TEST(ErrorList, EveryCodeHasItsValueAndItsTextThroughTheTranslator)
{
    FakeEngineUi ui;
    // With m_translate set, every expected text comes back wrapped in square brackets, as the
    // comparison below builds it.
    ui.m_translate = true;
    CAdtrError errors;
    const struct {
        int code;
        int value;
        const wchar_t* text;
    } cases[] = {
        {ERROR_CODE_FORMAT, 0, L"不兼容该文件格式"},
        {ERROR_CODE_EXISTS, 1, L"已存在文件"},
        {ERROR_CODE_PARSE, 2, L"解析失败"},
        {ERROR_CODE_DIMENSION, 3, L"导入文件宽或高大于7000像素"},
        {ERROR_CODE_SVG_SIZE, 4, L"导入的SVG格式不能超过90M"},
        {ERROR_CODE_CONVERT, 5, L"文件转换错误"},
        {ERROR_CODE_NOT_REGULAR, 6, L"不是普通文件（管道、设备或套接字）"},
        {ERROR_CODE_MISSING, 7, L"文件不存在（已被移动或删除）"},
    };
    for (const auto& c : cases) {
        // Pins each code's numeric value, the value by which the error groups are ordered.
        EXPECT_EQ(c.code, c.value);
        EXPECT_EQ(errors.GetCodeText(c.code), std::wstring(L"[") + c.text + L"]") << c.value;
    }
}

TEST(FileList, SetStateChangesOnlyAListedRecord)
{
    TempDir dir;
    WriteFile(dir.Path() / "a.jpg", "a");
    CIAdapterData list;
    auto record = std::make_shared<CIImage>(dir.W("a.jpg"));
    // The record goes straight into the items map under its source path rather than through
    // AddItem, so SetState is tried on its own.
    list.items.Insert(record->m_sourcePath, record);
    list.SetState(dir.W("a.jpg"), IMG_STATE_DONE);
    EXPECT_EQ(record->m_state.load(), IMG_STATE_DONE);
    list.SetState(dir.W("missing.jpg"), IMG_STATE_FAILED); // neither throws nor changes anything
    EXPECT_EQ(record->m_state.load(), IMG_STATE_DONE);
    // Find answers null for an unlisted path, whereas GetItem throws.
    EXPECT_EQ(list.Find(dir.W("missing.jpg")), nullptr);
}

// Every path or index outside the list is answered quietly; inside it the
// record's own fields change.
TEST(FileList, PathAndIndexOperationsTouchOnlyListedRecords)
{
    TempDir dir;
    WriteFile(dir.Path() / "a.jpg", "a");
    WriteFile(dir.Path() / "b.jpg", "b");
    CIAdapterData list;
    list.AddItem(dir.W("a.jpg"));
    auto b = std::make_shared<CIImage>(dir.W("b.jpg"));
    list.AddItem(dir.W("b.jpg"), b);
    // The second AddItem passes its own record, so the list holds that exact pointer, as
    // GetItemAt(1) shows.
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetItemAt(1), b);
    EXPECT_EQ(list.GetItem(dir.W("b.jpg")), b);
    EXPECT_EQ(list.IndexOf(dir.W("b.jpg")), 1);
    EXPECT_EQ(list.IndexOf(dir.W("missing.jpg")), -1);
    // GetItem throws a wide-string pointer for an unlisted path, where IndexOf answers -1.
    EXPECT_THROW(list.GetItem(dir.W("missing.jpg")), const wchar_t*);

    EXPECT_TRUE(list.SetProgress(dir.W("b.jpg"), 40));
    EXPECT_TRUE(list.SetProgressAt(0, 70));
    EXPECT_EQ(b->m_progress->load(), 40);
    EXPECT_EQ(list.GetItemAt(0)->m_progress->load(), 70);
    // Indices -1 and 2 lie just outside a two-row list on either side; both make SetProgressAt
    // report false.
    for (std::int64_t index : {-1, 2})
        EXPECT_FALSE(list.SetProgressAt(index, 5)) << index;
    EXPECT_FALSE(list.SetProgress(dir.W("missing.jpg"), 5));
    list.SetStateAt(1, IMG_STATE_FAILED);
    // Index 2 is one past the end, so b keeps the FAILED state set just before.
    list.SetStateAt(2, IMG_STATE_DONE);
    EXPECT_EQ(b->m_state.load(), IMG_STATE_FAILED);
    list.SetErrorText(dir.W("b.jpg"), L"damaged");
    list.SetErrorText(dir.W("missing.jpg"), L"x");
    EXPECT_EQ(b->m_errorText, L"damaged");

    CImgTaskResult result;
    result.m_width = 640;
    result.m_height = 480;
    result.m_sizeText = L"1 KB";
    result.m_dimensionText = L"640*480";
    list.UpdateItem(dir.W("b.jpg"), result);
    list.UpdateItem(dir.W("missing.jpg"), result);
    // UpdateItem copies the result's width, height, size text and dimension text into the listed
    // record; the call for a missing path must only pass quietly.
    EXPECT_EQ(std::tie(b->m_width, b->m_height, b->m_sizeText, b->m_dimensionText),
              std::make_tuple(std::int64_t{640}, std::int64_t{480}, std::wstring(L"1 KB"), std::wstring(L"640*480")));

    // A new record for a listed path keeps its row.
    list.AddItem(dir.W("a.jpg"));
    EXPECT_EQ(list.IndexOf(dir.W("a.jpg")), 0);
    // Index 5 is past the end and is ignored; removing row 0 then moves b up to row 0.
    list.RemoveAt(5);
    list.RemoveAt(0);
    EXPECT_EQ(list.GetItemAt(0), b) << "later rows move up";
    list.SetCancelling(true);
    EXPECT_TRUE(list.cancelling);
    list.RemoveItem(dir.W("b.jpg"));
    EXPECT_EQ(list.GetCount(), 0);
    // Clear empties the list whatever it holds.
    list.AddItem(dir.W("a.jpg"));
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
}

} // namespace
} // namespace enginetest
