// The application shell: the choosers it asks the desktop for, the main
// window it makes and the loop that ends with the window.

#include <string>
#include <vector>

#include "../main_wnd/app_window_fixture.h"
#include "caption/part_caption_ovs.h"
#include "uikit/tooltip_image.h"

using namespace apptest;

// ToFileFilters splits each pattern list at semicolons and skips the empty pieces, so ";*.a;;*.b;"
// gives just "*.a" and "*.b"; a type whose list is empty, like "None", yields no filter, which is
// why four inputs give three.
TEST(AppShellFiltersTest, PatternListsAreSplit)
{
    const std::vector<SOUI::FileFilter> filters =
        ToFileFilters({{L"JPG", L"*.jpg;*.jpeg"}, {L"GIF", L"*.gif"}, {L"Odd", L";*.a;;*.b;"}, {L"None", L""}});
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[0].name, L"JPG");
    EXPECT_EQ(filters[0].patterns, (std::vector<std::wstring>{L"*.jpg", L"*.jpeg"}));
    EXPECT_EQ(filters[1].patterns, (std::vector<std::wstring>{L"*.gif"}));
    EXPECT_EQ(filters[2].patterns, (std::vector<std::wstring>{L"*.a", L"*.b"}));
}

class AppShellTest : public AppWindowTest {};

TEST_F(AppShellTest, ChoosersAskTheDesktop)
{
    // A null answer is the desktop's chooser being cancelled; an empty list is a choice of
    // nothing, which still ends as Chosen.
    struct Case {
        const char* name;
        DWORD options;
        std::optional<std::vector<std::wstring>> answer;
        bool folders;
        bool multiple;
        ChooserEnd end;
    };
    // FOS_PICKFOLDERS must reach the desktop as a folder chooser and FOS_ALLOWMULTISELECT as
    // multiple, so "output folder", lacking the latter, asks for a single folder.
    const Case cases[] = {
        {"files", FOS_ALLOWMULTISELECT | FOS_FILEMUSTEXIST, std::vector<std::wstring>{L"/p/a.heic", L"/p/b.jpg"}, false,
         true, ChooserEnd::Chosen},
        {"files cancelled", FOS_ALLOWMULTISELECT, std::nullopt, false, true, ChooserEnd::Cancelled},
        {"folders", FOS_PICKFOLDERS | FOS_ALLOWMULTISELECT, std::vector<std::wstring>{L"/p"}, true, true,
         ChooserEnd::Chosen},
        {"nothing chosen", FOS_PICKFOLDERS | FOS_ALLOWMULTISELECT, std::vector<std::wstring>{}, true, true,
         ChooserEnd::Chosen},
        {"output folder", FOS_PICKFOLDERS | FOS_PATHMUSTEXIST, std::vector<std::wstring>{L"/out"}, true, false,
         ChooserEnd::Chosen},
    };
    for (const Case& c : cases) {
        // Clearing the recorded calls and queuing one answer per case makes each case see only its
        // own single call to the desktop.
        desktop.calls.clear();
        desktop.answers = {c.answer};
        ChooserRequest request;
        request.owner = MainHwnd();
        request.options = c.options;
        request.startFolder = L"/start";
        request.types = {{L"JPG", L"*.jpg;*.jpeg"}};
        const ChooserResult result = shell->ShowFileChooser(request);
        ASSERT_EQ(desktop.calls.size(), 1u) << c.name;
        EXPECT_EQ(desktop.calls[0].folders, c.folders) << c.name;
        EXPECT_EQ(desktop.calls[0].multiple, c.multiple) << c.name;
        // Folder choosers are checked for the start folder, file choosers for the one file type
        // passed on as a filter.
        if (c.folders) {
            EXPECT_EQ(desktop.calls[0].startFolder, L"/start") << c.name;
        } else {
            ASSERT_EQ(desktop.calls[0].filters.size(), 1u) << c.name;
        }
        EXPECT_EQ(result.end, c.end) << c.name;
        // A cancelled chooser yields an empty path list, not a missing one.
        EXPECT_EQ(result.paths, c.answer.value_or(std::vector<std::wstring>{})) << c.name;
    }
}

TEST_F(AppShellTest, TheMainWindowIsShownCentredAndMadeOnce)
{
    SMsgMain* main = Main();
    EXPECT_TRUE(main->IsWindowVisible());
    const SOUI::CRect rect = main->GetWindowRect();
    EXPECT_EQ(rect.Size(), SOUI::CSize(1014, 664));
    const SOUI::CRect work = backend->GetMonitorWorkRect(MainHwnd());
    // A tolerance of one pixel allows for rounding when the leftover space is halved.
    EXPECT_NEAR(rect.CenterPoint().x, work.CenterPoint().x, 1);
    EXPECT_NEAR(rect.CenterPoint().y, work.CenterPoint().y, 1);
    // Asking again for the main layout returns the window already made.
    EXPECT_EQ(shell->CreateMainWnd(R::layout::XML_MAINWND), main);
    EXPECT_EQ(ctrl->GetMainHwnd(), MainHwnd());
}

TEST_F(AppShellTest, TheLoopEndsWithOneWhenTheWindowGoes)
{
    // After the updater started, a close asks nothing.
    Main()->GetCaption()->SetUpdateLaunched(true);
    PostMessageW(MainHwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(shell->CAppShell::RunMessageLoop(*Main()), 1);
    EXPECT_FALSE(IsWindow(MainHwnd()));
}

// The tip is made from what the controller asks: its layout and delays.
TEST_F(AppShellTest, TheImageTooltipIsAHiddenWindowOfTheLayoutAndDelaysAsked)
{
    // The show delay and display time given here must come back from the tip window.
    const HWND tip = shell->CreateTooltip({L"LAYOUT:XML_TOLLTIP_IMAGE", 120, 4000, 0x82000003, 0x08000088});
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(IsWindow(tip));
    EXPECT_FALSE(backend->IsWindowVisible(tip));
    const auto* window = dynamic_cast<SOUI::STooltip*>(SOUI::SHostWnd::FromHwnd(tip));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetShowDelay(), 120u);
    EXPECT_EQ(window->GetDisplayTime(), 4000u);
    DestroyWindow(tip);

    // An unknown layout makes no window.
    EXPECT_EQ(shell->CreateTooltip({L"LAYOUT:no_such_layout", 150, 5000, 0, 0}), nullptr);
}
