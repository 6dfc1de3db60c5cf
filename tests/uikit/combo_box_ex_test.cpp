// The extended combo: its list, the drop-down's height, width and place, a
// choice reported also when it repeats, and the swallowed wheel.

#include "combos_fixture.h"
#include "uikit/drop_down_wnd_ex_combo.h"
#include "uikit/mgr_tooltip.h"
#include "uikit/tooltip_cmn.h"

using namespace SOUI;

namespace {

// Finds the two extended combos of the shared fixture's layout by name. It also gives
// screen-coordinate rects, because the drop-down is a host window of its own.
class ComboBoxExTest : public CombosTest {
protected:
    void SetUp() override
    {
        CombosTest::SetUp();
        capped = Find<SComboBoxEx>(L"cbx_capped");
        unlimited = Find<SComboBoxEx>(L"cbx_free");
        ASSERT_TRUE(capped != nullptr && unlimited != nullptr);
    }
    CRect ScreenRect(SWindow* w) const
    {
        const CRect r = w->GetWindowRect();
        // The control's rect is in its host's client coordinates; the popup rect from the backend
        // is in screen coordinates.
        return CRect(host.ClientToScreen(r.TopLeft()), r.Size());
    }
    CRect PopupRect(SComboBoxEx* combo) const { return backend->GetWindowRect(combo->GetListBox()->GetHostHwnd()); }
    SComboBoxEx* capped = nullptr;
    SComboBoxEx* unlimited = nullptr;
};

// Each list has 9 items, and the capped combo starts with item 0 selected.
TEST_F(ComboBoxExTest, ListsAreExtendedListBoxesEvenWhenTheStyleNamesAnotherClass)
{
    for (SComboBoxEx* combo : {capped, unlimited}) {
        SListBoxEx* list = combo->GetListBox();
        ASSERT_NE(list, nullptr) << "a combo always has a working list";
        EXPECT_TRUE(list->IsClass(L"listboxEx"));
        EXPECT_EQ(list->GetID(), kComboListId);
        EXPECT_EQ(list->GetOwner(), combo);
        EXPECT_EQ(list->GetCount(), 9);
        EXPECT_TRUE(list->IsHotTrack());
    }
    EXPECT_EQ(capped->GetCurSel(), 0) << "curSel after the items";
    EXPECT_EQ(capped->GetListBox()->GetItemData(0), 72);
    EXPECT_EQ(unlimited->GetCurSel(), -1);
    EXPECT_TRUE(capped->IsClass(L"combobase"));
    // Opens and closes the unlimited combo's list, the one left to its default class.
    ASSERT_TRUE(unlimited->DropDown()) << "the default list opens";
    PumpLoop();
    unlimited->CloseUp();
    PumpLoop();
}

TEST_F(ComboBoxExTest, DropHeight)
{
    struct Case {
        const char* what;
        SComboBoxEx* combo;
        int items;
        int height;
    };
    const Case cases[] = {
        {"9 rows of 26 and margins 2 and 1, capped at 170", capped, 9, 170},
        {"no dropHeight: the full list", unlimited, 9, 2 + 9 * 26 + 1},
        {"3 rows under the cap", capped, 3, 2 + 3 * 26 + 1},
        {"an empty list opens at the drop height", capped, 0, 170},
        {"an empty list without a limit: one row", unlimited, 0, 2 + 26 + 1},
    };
    // Cases only delete items and run in order, so each combo's list only shrinks (capped: 9, 3,
    // 0; unlimited: 9, 0). Reordering them would need items added back.
    for (const Case& c : cases) {
        SListBoxEx* list = c.combo->GetListBox();
        while (list->GetCount() > c.items)
            list->DeleteString(list->GetCount() - 1);
        // For the first case the full list would be 2 + 9 * 26 + 1 = 237, above the cap, so 170 is
        // expected.
        EXPECT_EQ(c.combo->GetListBoxHeight(), c.height) << c.what;
        ASSERT_TRUE(c.combo->DropDown()) << c.what;
        PumpLoop();
        EXPECT_EQ(PopupRect(c.combo).Height(), c.height) << c.what;
        c.combo->CloseUp();
        PumpLoop();
    }
}

TEST_F(ComboBoxExTest, DropDownWidthAndPlace)
{
    const CRect combo = ScreenRect(capped);
    ASSERT_EQ(combo.Width(), 89);
    ASSERT_TRUE(capped->DropDown());
    PumpLoop();
    CRect popup = PopupRect(capped);
    // An 89-pixel combo opens a 99-pixel list: the minimum width 95 plus margins of 2 on each
    // side.
    EXPECT_EQ(popup.Width(), 2 + 95 + 2) << "the minimum width and the list's margins";
    EXPECT_EQ(popup.left, combo.left - 2);
    EXPECT_EQ(popup.top, combo.bottom + 2) << "dropDwonOffsetY below";
    capped->CloseUp();
    PumpLoop();

    // A long item and wrap content: as wide as the list wants.
    capped->GetListBox()->AddString(L"A folder with a rather long name");
    const int wanted = capped->GetListBox()->GetWantedSize().cx;
    ASSERT_GT(wanted, 95);
    ASSERT_TRUE(capped->DropDown());
    PumpLoop();
    EXPECT_EQ(PopupRect(capped).Width(), 2 + 95 + 2) << "without wrap content";
    capped->CloseUp();
    PumpLoop();
    // Until this attribute is set, the long item widens nothing; afterwards the width is the
    // list's wanted width plus both margins.
    ASSERT_EQ(capped->SetAttribute(L"dropDwonWrapContent", L"1", false), S_FALSE);
    ASSERT_TRUE(capped->DropDown());
    PumpLoop();
    EXPECT_EQ(PopupRect(capped).Width(), wanted + 2 + 2);
    capped->CloseUp();
    PumpLoop();

    // Near the bottom of the screen it opens above, 2 pixels away.
    const CRect work = backend->GetMonitorWorkRect(host.m_hWnd);
    const CRect wnd = host.GetWindowRect();
    // Leaves 180 pixels under the host's top before the work area ends, so the 170-pixel list
    // opens above the combo.
    host.SetWindowPos(CRect(CPoint(wnd.left, work.bottom - 180), wnd.Size()));
    PumpLoop();
    const CRect low = ScreenRect(capped);
    ASSERT_TRUE(capped->DropDown());
    PumpLoop();
    popup = PopupRect(capped);
    EXPECT_EQ(popup.bottom, low.top - 2);
    EXPECT_EQ(popup.Height(), 170);
    capped->CloseUp();
    PumpLoop();
}

TEST_F(ComboBoxExTest, ChoosingTheChosenItemStillReportsIt)
{
    host.watch = {EventCBSelChange::EventID, EVT_CB_SELCHANGING};
    // The first click opens the drop-down; clicking item 0, already chosen, must still report both
    // events.
    Click(host.m_hWnd, capped->GetWindowRect().CenterPoint());
    ASSERT_TRUE(capped->IsDroppedDown());
    SListBoxEx* list = capped->GetListBox();
    const HWND popup = list->GetHostHwnd();
    host.seen.clear();
    Click(popup, list->GetItemRect(0).CenterPoint());
    EXPECT_FALSE(capped->IsDroppedDown());
    EXPECT_EQ(host.seen,
              (std::vector<SeenEvent>{{19000, L"cbx_capped", 0, 0}, {EVT_CB_SELCHANGING, L"cbx_capped", 0, 0}}));

    host.seen.clear();
    Click(host.m_hWnd, capped->GetWindowRect().CenterPoint());
    // Picking item 2 must report each event once, and not report again when the drop-down closes.
    Click(list->GetHostHwnd(), list->GetItemRect(2).CenterPoint());
    EXPECT_EQ(capped->GetCurSel(), 2);
    EXPECT_EQ(host.seen,
              (std::vector<SeenEvent>{{19000, L"cbx_capped", 2, 0}, {EVT_CB_SELCHANGING, L"cbx_capped", 0, 2}}))
        << "reported once, not again when the drop-down closes";
}

TEST_F(ComboBoxExTest, SetCurSelReportsUnlessMuted)
{
    host.watch = {EventCBSelChange::EventID};
    EXPECT_TRUE(capped->SetCurSel(0)) << "the list accepts its own selection";
    EXPECT_EQ(host.seen, (std::vector<SeenEvent>{{19000, L"cbx_capped", 0, 0}}));
    host.seen.clear();
    // While muted, the selection still changes but no event reaches the host.
    capped->SetMute(true);
    EXPECT_TRUE(capped->SetCurSel(3));
    capped->SetMute(false);
    EXPECT_TRUE(host.seen.empty());
    EXPECT_EQ(capped->GetCurSel(), 3);
    // Fails for 42, an index past the list's 9 items.
    EXPECT_FALSE(capped->SetCurSel(42));
}

TEST_F(ComboBoxExTest, TheWheelIsSwallowedUnlessAllowed)
{
    const CPoint at = capped->GetWindowRect().CenterPoint();
    host.watch = {EventCBSelChange::EventID};
    backend->InjectMouse(host.m_hWnd, WM_MOUSEMOVE, at);
    // One notch down (-120) leaves the choice at 0 until canWheel is set; then the same notch
    // moves it to 1.
    backend->InjectWheel(host.m_hWnd, at, -120);
    PumpLoop();
    EXPECT_EQ(capped->GetCurSel(), 0);
    EXPECT_TRUE(host.seen.empty());
    ASSERT_EQ(capped->SetAttribute(L"canWheel", L"1", false), S_FALSE);
    backend->InjectWheel(host.m_hWnd, at, -120);
    PumpLoop();
    EXPECT_EQ(capped->GetCurSel(), 1);
}

TEST_F(ComboBoxExTest, TheClosedBoxTextMovesByItsOffsets)
{
    const CRect before = capped->GetWindowRect();
    ASSERT_EQ(capped->SetAttribute(L"x-offset", L"5", false), S_OK);
    ASSERT_EQ(capped->SetAttribute(L"y-offset", L"3", false), S_OK);
    ASSERT_EQ(capped->SetAttribute(L"spacing", L"4", false), S_OK);
    // GetTextRect is protected; the edit of an editable combo follows it.
    ASSERT_EQ(capped->SetAttribute(L"dropDown", L"0", false), S_OK);
    host.UpdateWindow();
    const CRect edit = capped->GetEdit()->GetWindowRect();
    // The edit starts after the spacing (4) and the x-offset (5). Its right edge stops the box's
    // height plus the spacing short of the right side.
    EXPECT_EQ(edit.left, before.left + 4 + 5);
    EXPECT_EQ(edit.top, before.top + 3);
    EXPECT_EQ(edit.right, before.right - before.Height() - 4);
    EXPECT_EQ(capped->GetEdit()->GetText(), L"72") << "an editable combo shows the choice in its edit";
}

} // namespace

namespace {

// The kit's tooltip: a plain object the test can tell from the manager.
struct KitTip : IToolTip {
    bool PreTranslateMessage(MSG*) override { return false; }
    void UpdateTip(const TIPID&, const CRect&, const std::wstring&, int) override {}
    void ClearTip() override {}
    void RelayEvent(const MSG*) override {}
};

// Counts the kit tips it hands out and takes back, so the test can check that none is left behind.
struct CountingFactory : IToolTipFactory {
    int created = 0;
    int destroyed = 0;
    IToolTip* CreateToolTip(HWND host) override
    {
        // Returns null for the manager's own text-tip window, so that only the drop-down's tips
        // are counted.
        if (HeadlessBackend().GetTitle(host) == TEXT_TIP_TITLE)
            return nullptr; // the manager's own text tip window
        ++created;
        return new KitTip;
    }
    void DestroyToolTip(IToolTip* tip) override
    {
        ++destroyed;
        delete tip;
    }
};

TEST_F(ComboBoxExTest, TheDropDownUsesTheTooltipManagerUnlessTold)
{
    CountingFactory factory;
    app->SetToolTipFactory(&factory);
    struct Case {
        const wchar_t* cusToolTip;
        bool manager;
    };
    // With cusToolTip "1" the popup must be the extended drop-down using the manager's tooltip;
    // with "0" it must be another host class.
    for (const Case c : {Case{L"1", true}, Case{L"0", false}}) {
        ASSERT_EQ(capped->SetAttribute(L"cusToolTip", c.cusToolTip, false), S_FALSE);
        const int before = factory.destroyed;
        ASSERT_TRUE(capped->DropDown());
        PumpLoop();
        SHostWnd* popup = nullptr;
        for (SHostWnd* h : app->GetHosts())
            if (h->m_hWnd == capped->GetListBox()->GetHostHwnd())
                popup = h;
        ASSERT_NE(popup, nullptr);
        auto* ex = dynamic_cast<SDropDownWndEx_ComboBox*>(popup);
        EXPECT_EQ(ex != nullptr, c.manager);
        if (ex != nullptr) {
            EXPECT_NE(dynamic_cast<SMgrTooltip*>(ex->GetToolTip()), nullptr);
            // The kit tip made for the popup was returned to the factory when the manager's tip
            // took its place.
            EXPECT_EQ(factory.destroyed, before + 1) << "the kit's tip went back to the factory";
        }
        capped->CloseUp();
        PumpLoop();
    }
    EXPECT_EQ(factory.created, factory.destroyed) << "no tip outlives its drop-down";
    // The factory lives on this test's stack, so it is removed before the test ends.
    app->SetToolTipFactory(nullptr);
}

} // namespace
