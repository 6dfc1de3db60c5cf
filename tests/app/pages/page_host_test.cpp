// The page host: which page is current, the order of the window's parts and
// the tab that follows the current page.

#include <string>
#include <vector>

#include "../main_wnd/app_window_fixture.h"
#include "pages/img_home_msg.h"
#include "res/names.h"
#include "soui/controls/tabctrl.h"

using namespace apptest;

class PageHostTest : public AppWindowTest {
protected:
    std::vector<std::wstring> Expected(const wchar_t* page) const
    {
        // The caption and bottom parts come first, and the current page is always last.
        return {R::name::part_caption, R::name::part_bottom, page};
    }
    int TabSel() const { return Main()->GetTab()->GetCurSel(); }
};

TEST_F(PageHostTest, StartPageIsCurrentAfterTheWindowIsShown)
{
    ASSERT_NE(PartMgr(), nullptr);
    EXPECT_EQ(PartMgr()->GetCurIndex(), 0);
    EXPECT_EQ(PartNames(), Expected(R::name::part_home));
    EXPECT_EQ(TabSel(), 0);
    auto* home = dynamic_cast<CImgHomeMsg*>(PartMgr()->GetPage(0));
    ASSERT_NE(home, nullptr);
    // The start page is set up and hosted in the main window.
    EXPECT_TRUE(home->IsInitialised());
    EXPECT_EQ(home->GetHostWnd(), MainHwnd());
    // The conversion page exists before any switch to it.
    EXPECT_NE(PartMgr()->GetPage(1), nullptr);
}

TEST_F(PageHostTest, SwitchingKeepsTheCurrentPageLastAmongTheParts)
{
    struct Step {
        unsigned index;
        const wchar_t* part;
        int current;
    };
    // Indexes 5 and 2 leave the current page unchanged. Repeated switches to the same page keep a
    // single entry.
    const Step steps[] = {
        {1, R::name::part_image_convert, 1}, {0, R::name::part_home, 0},
        {0, R::name::part_home, 0}, // the same page again: still one entry
        {5, R::name::part_home, 0}, // no such page: nothing changes
        {1, R::name::part_image_convert, 1}, {1, R::name::part_image_convert, 1},
        {2, R::name::part_image_convert, 1},
    };
    for (const Step& step : steps) {
        PartMgr()->SwitchPart(step.index);
        EXPECT_EQ(PartNames(), Expected(step.part)) << "switch to " << step.index;
        EXPECT_EQ(PartMgr()->GetCurIndex(), step.current) << "switch to " << step.index;
        EXPECT_EQ(TabSel(), step.current) << "switch to " << step.index;
        // `GetCurrentPart` must be the same object that `GetPage` returns for the current index.
        EXPECT_EQ(PartMgr()->GetCurrentPart(), PartMgr()->GetPage(step.current));
    }
}
