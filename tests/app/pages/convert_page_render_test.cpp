// A picture of the conversion page in the middle of a batch, to look at:
// four listed files, options set, the bar at 42 %.

#include <filesystem>
#include <memory>
#include <string>

#include "adapters/list_adapters.h"
#include "convert_page_fixture.h"
#include "shell/file_list.h"
#include "soui/item_panel.h"
#include "soui/kit_messages.h"
#include "tables/format_table.h"
#include "uikit/combo_search.h"
#include "uikit/mc_adapter_base_ex.h"
#include "uikit/mclistview_ex.h"

using namespace convert_test;

namespace {

// The file list with plain cells, for as long as the program's own row
// adapter cannot be bound.
class PlainRows : public CIAdapterData, public SOUI::SMcAdapterBaseEx {
public:
    // The row count is the size of `items`, narrowed to int for the adapter interface.
    int getCount() override { return static_cast<int>(items.Size()); }
    void getView(int position, SOUI::SItemPanel* panel, pugi::xml_node templ) override
    {
        // Children are built from the template only the first time a panel is used. A reused panel
        // keeps its cells and only gets new text below.
        if (panel->GetChildrenCount() == 0)
            panel->CreateChildren(templ);
        const CIImage& row = *items.At(position);
        // The label is picked by `m_state` modulo 5, so any state value lands on one of these
        // five. For example, a state of 7 would pick index 2.
        static const wchar_t* const kStates[] = {L"0%", L"42%", L"正在取消", L"转换失败", L"转换成功"};
        // There is one text per column, `row_0` to `row_4`. The fifth column is left blank.
        const std::wstring texts[] = {row.m_displayName, row.m_sizeText, row.m_dimensionText,
                                      kStates[row.m_state.load() % 5], L""};
        // A column whose cell is missing from the panel is skipped rather than failing.
        for (int c = 0; c < 5; ++c)
            if (SOUI::SWindow* cell = panel->FindChildByName(GetColumnName(c)))
                cell->SetWindowText(texts[c]);
    }
    SOUI::CSize getViewDesiredSize(int, SOUI::SItemPanel*, const SOUI::CRect& container) override
    {
        // Every row is 42 pixels tall and as wide as its container, whatever the row.
        return SOUI::CSize(container.Width(), 42);
    }
    // These names must match the children that `getView` looks up by name.
    std::wstring GetColumnName(int column) const override { return L"row_" + std::to_wstring(column); }
    // Returning false turns down any drag reordering of rows.
    bool OnSwapItem(int, const SOUI::IMcAdapterEx::SelList&) override { return false; }
};

} // namespace

TEST_F(ConvertPageTest, RendersMidBatchToPng)
{
    // The program's own adapter is used when it offers `IMcAdapterEx`. Otherwise `PlainRows`
    // stands in, so the picture can still be drawn.
    std::shared_ptr<CIAdapterData> rows = CreateFileListAdapter();
    if (dynamic_cast<SOUI::IMcAdapterEx*>(rows.get()) == nullptr)
        rows = std::make_shared<PlainRows>();
    struct Row {
        const char* name;
        const wchar_t* size;
        const wchar_t* dims;
        int state;
        int progress;
    };
    // The four files cover four states: one done, one converting at 42, one waiting and one
    // failed.
    const Row sample[] = {
        {"IMG_0412.HEIC", L"2.31MB", L"4032*3024", IMG_STATE_DONE, 100},
        {"IMG_0413.HEIC", L"1.98MB", L"4032*3024", IMG_STATE_CONVERTING, 42},
        {"holiday-beach.heic", L"3.07MB", L"3024*4032", IMG_STATE_WAITING, 0},
        {"scan_0001.tif", L"812.40KB", L"2480*3508", IMG_STATE_FAILED, 0},
    };
    for (const Row& r : sample) {
        // Each name goes through the fixture's `data` helper first, and the record is built from
        // the wide path `W` returns for it.
        data.Put(r.name, "x");
        auto record = std::make_shared<CIImage>(data.W(r.name));
        record->m_sizeText = r.size;
        record->m_dimensionText = r.dims;
        record->m_state = r.state;
        record->m_progress->store(r.progress);
        // Rows are keyed by the record's source path, in insertion order.
        rows->items.Insert(record->m_sourcePath, record);
    }
    // The page shows the test rows until the module's adapter is put back at the end of the test.
    page->SetAdapter(rows);
    // The options are written before `UpdateUI`, which is what carries them onto the page's
    // controls.
    Param().m_formatName = L"PNG";
    Param().m_resolution = 80;
    Param().m_quality = 90;
    Param().m_dpi = 300;
    Param().m_outputMode = OUTPUT_MODE_FOLDER;
    Param().m_subfolder = true;
    Param().SetOutDir(L"/home/user/Pictures/Converted");
    page->UpdateUI();
    auto* format = Find<SOUI::SComboBoxEx>(R::name::cbx_s_format);
    // PNG is selected only when the combo has entries. An empty combo gets -1, meaning no
    // selection.
    format->SetCurSel(format->GetCount() > 0 ? GetOutputFormatIndex(L"PNG") : -1);
    // The figures are set directly instead of coming from a running batch. `UpdateProgress` then
    // draws the bar and counter from them.
    page->figures = {4250, L"1/4"};
    page->UpdateProgress();
    page->UpdateStartButton(true);
    // This first paint lays the page out before the file-count text is read.
    Paint();

    EXPECT_EQ(Find(R::name::text_file_num)->GetWindowText(false), L"Original files (4)");
    auto* list = Find<SOUI::SMCListViewEx>(R::name::list_convert_view);
    ASSERT_NE(list, nullptr);
    // The page is rendered at 100 % and 200 % scale, with the window scaled to match. At 200 the
    // window is 1988 by 1128.
    for (int scale : {100, 200}) {
        SendMessageW(wnd->m_hWnd, SOUI::UM_SETSCALE, scale, 0);
        wnd->SetWindowPos(SOUI::CRect(0, 0, 994 * scale / 100, 564 * scale / 100));
        Paint();
        const std::string png = std::string(APP_TEST_OUTPUT_DIR) + "/convert_page_" + std::to_string(scale) + ".png";
        ASSERT_TRUE(backend->WritePng(wnd->m_hWnd, png));
        // The 5000-byte floor checks that the capture holds more than a near-empty image.
        EXPECT_GT(std::filesystem::file_size(png), 5000u);
        // All four rows must still be visible at both scales.
        EXPECT_EQ(list->GetVisibleRowCount(), 4);
    }
    // The page gets back the module's own adapter in place of the test rows.
    page->SetAdapter(ctrl->ImgModule().GetAdapter());
}

// The format list opened and searched for "p".
TEST_F(ConvertPageTest, RendersTheOpenFormatListToPng)
{
    Paint();
    auto* format = Find<SOUI::SComboSearch>(R::name::cbx_s_format);
    // The click lands at the combo's centre to open it. `PumpInput` is needed before the injected
    // input takes effect.
    ASSERT_TRUE(backend->InjectClick(wnd->m_hWnd, format->GetWindowRect().CenterPoint()));
    PumpInput();
    ASSERT_TRUE(format->IsDroppedDown());
    SOUI::SListSearch* items = format->GetSearchList();
    // The list lives in its own popup host window, so the click into the search edit and the
    // capture both target that window.
    const HWND popup = items->GetHostHwnd();
    ASSERT_TRUE(backend->InjectClick(popup, format->GetSearchEdit()->GetWindowRect().CenterPoint()));
    PumpInput();
    ASSERT_TRUE(backend->InjectChar(L'p'));
    PumpInput();
    // Looking up the clear button through the page's tree finds nothing, because the edit belongs
    // to the popup.
    EXPECT_TRUE(Find(R::name::search_clear) == nullptr) << "the search edit is not in the page's tree";
    EXPECT_EQ(format->GetSearchEdit()->GetText(), L"p");
    // Only formats whose names hold an uppercase P are counted. So the typed lowercase p has to
    // match regardless of case.
    int withP = 0;
    for (const CImgFormat& f : GetOutputFormats())
        withP += f.name.find(L'P') != std::wstring::npos ? 1 : 0;
    EXPECT_EQ(items->GetCount(), withP) << "the list is narrowed to the formats holding a P";
    // At least one format must lack a P, or the narrowing would not show.
    EXPECT_LT(withP, static_cast<int>(GetOutputFormats().size()));
    EXPECT_TRUE(format->GetSearchEdit()->FindChildByName(R::name::search_clear)->IsVisible());
    // Every host is repainted so the popup is fully drawn before it is captured.
    for (SOUI::SHostWnd* h : app->GetHosts())
        h->UpdateWindow();
    const std::string png = std::string(APP_TEST_OUTPUT_DIR) + "/convert_page_formats.png";
    ASSERT_TRUE(backend->WritePng(popup, png));
    EXPECT_GT(std::filesystem::file_size(png), 500u);
    // Closing needs a pump before the clear button's visibility is checked.
    format->CloseUp();
    backend->Pump();
    EXPECT_FALSE(format->GetSearchEdit()->FindChildByName(R::name::search_clear)->IsVisible())
        << "closing empties the search";
}
