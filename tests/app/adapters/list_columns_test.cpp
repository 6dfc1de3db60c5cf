// The file list's columns as drawn: each title starts where the content of
// its cells starts (titles centred over left-aligned cells read as a fault),
// and no column moves when a growing list brings its scroll bar.

#include <string>
#include <vector>

#include "list_ui_fixture.h"
#include "soui/controls/header.h"

using namespace listtest;
using SOUI::CRect;

namespace {

// The left-most pixel inside `box` that differs clearly from the pixel at
// the box's left edge half-way down (the background); -1 when none does.
int FirstInk(SOUI::SBitmap& frame, const CRect& box)
{
    const COLORREF back = frame.GetPixel(box.left + 1, box.CenterPoint().y);
    for (int x = box.left + 1; x < box.right; ++x)
        for (int y = box.top + 1; y < box.bottom - 1; ++y) {
            const COLORREF c = frame.GetPixel(x, y);
            const int diff = std::abs(SOUI::GetRValue(c) - SOUI::GetRValue(back)) +
                             std::abs(SOUI::GetGValue(c) - SOUI::GetGValue(back)) +
                             std::abs(SOUI::GetBValue(c) - SOUI::GetBValue(back));
            if (diff > 120)
                return x;
        }
    return -1;
}

class ListColumnsTest : public FileListTest {
protected:
    std::vector<CRect> Columns() const
    {
        std::vector<CRect> rects;
        SOUI::SHeaderCtrl* header = list->GetHeaderCtrl();
        for (int i = 0; i < header->GetItemCount(); ++i)
            rects.push_back(header->GetItemRect(i));
        return rects;
    }
};

TEST_F(ListColumnsTest, TitlesStartWhereTheirCellsStart)
{
    AddRow(L"IMG_0412.HEIC", IMG_STATE_WAITING);
    Paint();
    SOUI::SBitmap* frame = backend->GetFrame(host->m_hWnd);
    ASSERT_NE(frame, nullptr);
    SOUI::SItemPanel* row = Row(0);
    ASSERT_NE(row, nullptr);
    const std::vector<CRect> columns = Columns();
    ASSERT_EQ(columns.size(), 5u);
    // The first row lies right under the header (the panel's own rectangle is in its own coordinates).
    const CRect rowRect(columns.front().left, columns.front().bottom, columns.back().right,
                        columns.front().bottom + row->GetWindowRect().Height());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE("column " + std::to_string(i));
        // The divider skin marks the title's right edge: look left of it.
        CRect title = columns[i];
        title.right -= 4;
        const CRect cell(columns[i].left, rowRect.top, columns[i].right - 4, rowRect.bottom);
        const int titleInk = FirstInk(*frame, title);
        // The action buttons start at their box, their icons a little inside it.
        SOUI::SWindow* actions = Cell(0, L"row_4");
        const int cellInk = i + 1 == columns.size() && actions != nullptr && actions->GetChildrenCount() > 0
                                ? rowRect.left + actions->GetChildren().front()->GetWindowRect().left
                                : FirstInk(*frame, cell);
        ASSERT_GE(titleInk, 0);
        ASSERT_GE(cellInk, 0);
        // Glyphs and icons carry a pixel or two of side bearing.
        EXPECT_LE(std::abs(titleInk - cellInk), 3) << "title at " << titleInk << ", cell at " << cellInk;
    }
}

TEST_F(ListColumnsTest, ColumnsStayPutWhenTheScrollBarComes)
{
    AddRow(L"IMG_0.HEIC", IMG_STATE_WAITING);
    Paint();
    ASSERT_FALSE(list->HasScrollBar(true));
    const std::vector<CRect> before = Columns();
    const CRect cellBefore = Cell(0, L"row_1")->GetWindowRect();
    for (int i = 1; i < 60; ++i)
        AddRow(L"IMG_" + std::to_wstring(i) + L".HEIC", IMG_STATE_WAITING);
    Paint();
    ASSERT_TRUE(list->HasScrollBar(true)) << "sixty rows need the bar";
    ASSERT_TRUE(backend->WritePng(host->m_hWnd, OutputPng("file_list_scrolling.png")));
    EXPECT_EQ(Columns(), before);
    EXPECT_EQ(Cell(0, L"row_1")->GetWindowRect(), cellBefore);
    // The bar covers only the empty right edge of the last column.
    SOUI::SWindow* actions = Cell(0, L"row_4");
    ASSERT_NE(actions, nullptr);
    ASSERT_GT(actions->GetChildrenCount(), 0);
    const int buttonsEnd = before.front().left + actions->GetChildren().back()->GetWindowRect().right;
    EXPECT_GE(list->GetScrollBarRect(true).left, buttonsEnd);
    EXPECT_GE(list->GetScrollBarRect(true).top, before.back().bottom) << "the bar starts below the header";
}

} // namespace
