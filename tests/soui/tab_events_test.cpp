// The tab control's selection events can be subscribed by name.

#include "soui_fixture.h"

#include "soui/controls/tabctrl.h"

using namespace SOUI;

// SubscribeEvent resolves each name to the event's id, and that id is what the handler later reads
// from e->id.
TEST_F(SouiTest, TabSelectionEventsAreKnownByName)
{
    SHostWnd host(L"LAYOUT:controls");
    ASSERT_NE(host.Create(), nullptr);
    auto* tab = host.GetRoot()->FindChildByName2<STabCtrl>(L"tab");
    ASSERT_NE(tab, nullptr);
    std::vector<std::pair<int, int>> seen; // (event id, new page)
    ASSERT_TRUE(tab->SubscribeEvent(L"on_tab_sel_changing", [&](EventArgs* e) {
        seen.emplace_back(e->id, static_cast<EventTabSelChanging*>(e)->uNewSel);
        return false;
    }));
    ASSERT_TRUE(tab->SubscribeEvent(L"on_tab_sel_changed", [&](EventArgs* e) {
        seen.emplace_back(e->id, static_cast<EventTabSelChanged*>(e)->uNewSel);
        return false;
    }));
    ASSERT_TRUE(tab->SetCurSel(0));
    // Selecting page 0 raises the changing event (id 11000) before the changed one (id 11001),
    // both carrying 0 as the new page, so the vector holds exactly those two pairs in that order.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{11000, 0}, {11001, 0}}));
}
