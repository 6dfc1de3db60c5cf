// Every drop-down list of the program, opened at 100 % and 200 %: the pop-up
// is a see-through window round its rounded card (so that, reaching past the
// main window, it is cut to the card as the dialogs are); a list that fits
// under its drop height shows every item whole inside its card, without a
// scroll bar; a longer one scrolls; the chosen item's text is readable on
// the chosen item's tint; and the format list filtered by its search shrinks
// to its results and still shows each whole. Guards against pop-ups sized
// without their frame (the last item cut, a scroll bar under three items),
// against a style class's window attributes being dropped (an opaque square
// box), and against the kit's white selection text on the pale tint.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../pages/convert_page_fixture.h"
#include "dialogs/dlg_cmn_set.h"
#include "drop_down_check.h"
#include "params/img_param.h"
#include "text/convert.h"
#include "uikit/combo_box_ex.h"
#include "uikit/combo_search.h"

using namespace convert_test;
using drop_down_check::OpenAndMeasure;
using drop_down_check::Report;

namespace {

constexpr double kReadable = 4.5;

class DropDownListsTest : public ConvertPageTest {
public:
    void ShowOutputMode(int mode, const std::wstring& folder)
    {
        Param().m_outputMode = mode;
        if (!folder.empty())
            Param().SetOutDir(folder);
        page->UpdateUI();
    }
    // Measures the thread-count list of the preferences opened over the page.
    // Where an opened list is saved for looking at.
    std::string Png(const std::string& name) const
    {
        return std::string(APP_TEST_OUTPUT_DIR) + "/dropdown_" + name + "_" + std::to_string(scale) + ".png";
    }
    int scale = 100;

    Report MeasureThreads(int hardwareThreads, int stored)
    {
        CImgParam param;
        param.m_threadCount = stored;
        SDlgCmnSet dlg(param, hardwareThreads);
        Report report;
        backend->SetModalHook([&](HWND h) {
            if (h != dlg.m_hWnd)
                return;
            dlg.UpdateWindow();
            if (auto* combo = dlg.FindChildByName2<SOUI::SComboBoxEx>(R::name::cbx_s_thread))
                report = OpenAndMeasure(*combo, *backend, Png("threads_" + std::to_string(stored)));
            PostMessageW(h, WM_CLOSE, 0, 0);
        });
        dlg.DoModal(wnd->m_hWnd);
        backend->SetModalHook(nullptr);
        return report;
    }
    Report MeasurePage(const wchar_t* name)
    {
        auto* combo = Find<SOUI::SComboBase>(name);
        return combo != nullptr ? OpenAndMeasure(*combo, *backend, Png(UnicodeToUtf8(name))) : Report{};
    }
    // The format list while `text` is typed into its search.
    Report MeasureFormatsFound(const std::wstring& text)
    {
        auto* combo = Find<SOUI::SComboSearch>(R::name::cbx_s_format);
        if (combo == nullptr)
            return Report{};
        SOUI::SSearchEdit* edit = combo->GetSearchEdit();
        return OpenAndMeasure(*combo, *backend, Png("format_search_" + UnicodeToUtf8(text)),
                              [&] { edit->SetText(text); });
    }
};

TEST_F(DropDownListsTest, EveryListShowsItsItemsWholeAndItsChoiceReadable)
{
    const std::wstring longFolder = data.W("a folder with a rather long name for the photos of this summer");
    struct Case {
        const char* what;
        std::function<Report(DropDownListsTest&)> open;
        int items;
        bool scrolls;
        // Whether the chosen item is among those shown.
        bool chosenShown = true;
    };
    const Case cases[] = {
        {"output folder, a long path chosen",
         [&](DropDownListsTest& t) {
             t.ShowOutputMode(OUTPUT_MODE_FOLDER, longFolder);
             return t.MeasurePage(R::name::cbx_s_outdir);
         },
         3, false},
        {"output folder, beside the source",
         [](DropDownListsTest& t) {
             t.ShowOutputMode(OUTPUT_MODE_BESIDE_SOURCE, L"");
             return t.MeasurePage(R::name::cbx_s_outdir);
         },
         2, false},
        {"DPI", [](DropDownListsTest& t) { return t.MeasurePage(R::name::cbx_s_Dpi); }, -1, false},
        {"output format (long, scrolls)", [](DropDownListsTest& t) { return t.MeasurePage(R::name::cbx_s_format); }, -1,
         true},
        // The search shrinks the pop-up to its results, frame included.
        {"output format, \"ico\" typed", [](DropDownListsTest& t) { return t.MeasureFormatsFound(L"ico"); }, 1, false,
         false},
        {"output format, \"jp\" typed", [](DropDownListsTest& t) { return t.MeasureFormatsFound(L"jp"); }, -1, false},
        {"output format, \"p\" typed (scrolls)", [](DropDownListsTest& t) { return t.MeasureFormatsFound(L"p"); }, -1,
         true},
        {"threads, the last of four chosen", [](DropDownListsTest& t) { return t.MeasureThreads(8, 4); }, 4, false},
        {"threads, the first of four chosen", [](DropDownListsTest& t) { return t.MeasureThreads(8, 1); }, 4, false},
        {"threads, one", [](DropDownListsTest& t) { return t.MeasureThreads(2, 1); }, 1, false},
    };
    for (int s : {100, 200}) {
        scale = s;
        backend->SetMonitorScale(scale);
        backend->InjectScaleChange(scale);
        Paint();
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + " at " + std::to_string(scale) + " %";
            const Report r = c.open(*this);
            ASSERT_TRUE(r.opened) << what;
            EXPECT_TRUE(r.translucent && r.clearCorners && r.solidMiddle)
                << what << ": the pop-up is not cut to its rounded card";
            if (c.items >= 0) {
                EXPECT_EQ(r.items, c.items) << what;
            }
            if (c.scrolls) {
                EXPECT_TRUE(r.scrollBar) << what;
                EXPECT_GT(r.wholeItems, 3) << what;
            } else {
                EXPECT_FALSE(r.scrollBar) << what;
                EXPECT_EQ(r.wholeItems, r.items) << what << ": an item is cut or outside the card";
            }
            if (c.chosenShown) {
                EXPECT_GE(r.selectedContrast, kReadable) << what << ": the chosen item's text is hard to read";
            }
        }
    }
}

} // namespace
