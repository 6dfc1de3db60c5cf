// The combo base as a base class: a derived combo makes its own list and
// drop-down, places and sizes it, moves the list itself and reports the
// choice from the list's own events; the base keeps every step single.

#include "soui_fixture.h"

#include "soui/controls/combobox.h"
#include "soui/controls/edit.h"

using namespace SOUI;

namespace {

// Registered under the class name "testlist", so a list style whose "wndclass" names it makes this
// list instead of a plain SListBox; the first test checks that with IsClass(L"testlist").
class PlainList : public SListBox {
    SOUI_CLASS_NAME(SListBox, L"testlist")
};

class CountingDropDown : public SDropDownWnd_ComboBox {
public:
    using SDropDownWnd_ComboBox::SDropDownWnd_ComboBox;
    // Counts every drop-down that DerivedCombo::CreateDropDownWnd builds. Being static, it carries
    // over from one test to the next, so tests compare it against a snapshot taken before dropping
    // down (before + 1) and never against a fixed number.
    static inline int made = 0;
};

// Does what an extended combo does: its own drop-down class, a shifted
// pop-up, the list moved in and out by itself before and after the base's
// handling, and the change reported as soon as the list's selection changed.
class DerivedCombo : public SComboBase {
    SOUI_CLASS_NAME(SComboBase, L"testcombo")
public:
    // Incremented once per CreateListBox call; the first test expects exactly 1 after the layout
    // has loaded.
    int listsMade = 0;
    // Exposes m_btnSkin so the scale test can check that the button skin follows SetScale.
    ISkinObj* ButtonSkin() const { return m_btnSkin; }
    // Takes the list's selection-changed event only while the pop-up is open and reports the
    // choice at once through OnSelChanged. It returns true so the base does not also handle it;
    // the second test relies on this when Escape adds no second report and keeps the selection
    // that was already reported. Every other event goes on to the base.
    bool FireEvent(EventArgs& evt) override
    {
        // All four conditions must hold. With the combo closed, arrow keys and the wheel take the
        // base's path instead.
        if (m_list != nullptr && evt.sender == m_list && IsDroppedDown() && evt.id == EventLBSelChanged::EventID) {
            OnSelChanged();
            return true;
        }
        return SComboBase::FireEvent(evt);
    }
    // Keeps the base's placement and its above-or-below answer and only shifts the pop-up 5 px
    // right; the first test expects its top-left at (rc.left + 5, rc.bottom) in screen
    // coordinates.
    bool CalcPopupRect(int height, CRect& rect) const override
    {
        const bool below = SComboBase::CalcPopupRect(height, rect);
        rect.OffsetRect(5, 0);
        return below;
    }
    // The base runs first and may already have placed the list. Inserting it again must still
    // leave one child under the root, which the test checks with "inserting the list twice keeps
    // one entry".
    void OnCreateDropDown(SDropDownWnd* dropDown) override
    {
        SComboBase::OnCreateDropDown(dropDown);
        dropDown->GetRoot()->InsertChild(m_list);
    }
    // Detaches the list and hands it the combo's container before the base runs. After CloseUp the
    // test expects a null parent and the same container as the combo.
    void OnDestroyDropDown(SDropDownWnd* dropDown) override
    {
        dropDown->GetRoot()->RemoveChild(m_list);
        m_list->SetContainer(GetContainer());
        SComboBase::OnDestroyDropDown(dropDown);
    }

protected:
    // Only counts; the base still builds the list from the node.
    bool CreateListBox(pugi::xml_node node) override
    {
        ++listsMade;
        return SComboBase::CreateListBox(node);
    }
    // Counts each pop-up built, one per DropDown call, and returns the derived window type.
    SDropDownWnd* CreateDropDownWnd() override
    {
        ++CountingDropDown::made;
        return new CountingDropDown(this);
    }
};

class CombosHost : public SHostWnd {
public:
    CombosHost() : SHostWnd(L"LAYOUT:kit_lists") {}
    // Holds nCurSel of every EventCBSelChange that reaches the host, in order. Tests compare the
    // whole vector, so a choice reported twice would show up as a duplicate entry.
    std::vector<int> changes;

protected:
    // Only records; it returns false in every case.
    bool OnEvent(EventArgs& evt) override
    {
        if (evt.id == EventCBSelChange::EventID)
            changes.push_back(static_cast<EventCBSelChange&>(evt).nCurSel);
        return false;
    }
};

class ComboHooksTest : public SouiTest {
protected:
    // Both classes must be registered before host.Create, or the layout's "testlist" and
    // "testcombo" tags would not resolve to them. The pump lets the shown window settle before the
    // lookup.
    void SetUp() override
    {
        SouiTest::SetUp();
        app->GetFactory().RegisterWindowClass<PlainList>();
        app->GetFactory().RegisterWindowClass<DerivedCombo>();
        ASSERT_NE(host.Create(), nullptr);
        host.ShowWindow(SW_SHOWNORMAL);
        backend->Pump();
        // The cast assumes the element named "combo" was made as a testcombo.
        combo = static_cast<DerivedCombo*>(host.FindChildByName(L"combo"));
        ASSERT_NE(combo, nullptr);
    }
    // Pumps after injecting, so the key has been handled before the caller asserts.
    void Key(UINT vk)
    {
        ASSERT_TRUE(backend->InjectKey(vk));
        backend->Pump();
    }
    CombosHost host;
    DerivedCombo* combo = nullptr;
};

} // namespace

TEST_F(ComboHooksTest, DerivedComboMakesItsListAndDropDownAndPlacesIt)
{
    EXPECT_EQ(combo->listsMade, 1);
    SListBox* list = combo->GetListBox();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsClass(L"testlist")) << "\"wndclass\" of the list style";
    EXPECT_EQ(list->GetID(), kComboListId);
    EXPECT_EQ(list->GetOwner(), combo);
    EXPECT_EQ(list->GetParent(), nullptr) << "the list is no child of the combo";
    EXPECT_EQ(combo->GetCurSel(), 1) << "curSel applies after the items";
    EXPECT_EQ(combo->GetLBText(1), L"150");

    // Snapshot, because CountingDropDown::made is static and keeps counts from earlier tests.
    const int before = CountingDropDown::made;
    ASSERT_TRUE(combo->DropDown());
    EXPECT_EQ(CountingDropDown::made, before + 1);
    const HWND popup = list->GetHostHwnd();
    const CRect rc = combo->GetWindowRect();
    EXPECT_EQ(backend->GetWindowRect(popup).TopLeft(), host.ContainerToScreen(CPoint(rc.left + 5, rc.bottom)));
    EXPECT_EQ(backend->GetWindowRect(popup).Height(), 40) << "dropHeight caps 4 rows of 20";
    EXPECT_NE(backend->GetFlags(popup) & NWF_TRANSLUCENT, 0u) << "the drop-down style's window attribute";
    SWindow* root = list->GetParent();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetChildrenCount(), 1) << "inserting the list twice keeps one entry";
    combo->CloseUp();
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(list->GetParent(), nullptr);
    EXPECT_EQ(list->GetContainer(), combo->GetContainer());
}

TEST_F(ComboHooksTest, AChoiceIsReportedOnceWhoeverReportsIt)
{
    SListBox* list = combo->GetListBox();
    ASSERT_TRUE(combo->DropDown());
    const HWND popup = list->GetHostHwnd();
    backend->Pump();
    // The list scrolls to the selection; choose the last item by mouse.
    list->EnsureVisible(3);
    backend->InjectClick(popup, list->GetItemRect(3).CenterPoint());
    // Two pumps let the click and whatever it posts in turn be processed before the checks.
    backend->Pump();
    backend->Pump();
    EXPECT_FALSE(combo->IsDroppedDown()) << "the list's command closed it from inside its own event";
    EXPECT_EQ(combo->GetCurSel(), 3);
    // Exactly one entry: the derived report and the base's closing do not both count the choice.
    EXPECT_EQ(host.changes, std::vector<int>{3});

    // Keys change the list while open (the derived combo reports at once);
    // Escape then keeps what was reported.
    backend->InjectClick(host.m_hWnd, combo->GetWindowRect().CenterPoint());
    backend->Pump();
    ASSERT_TRUE(combo->IsDroppedDown());
    Key(VK_UP);
    // The list moved from 3 to 2 while open, and FireEvent reported it without waiting for the
    // close.
    EXPECT_EQ(host.changes, (std::vector<int>{3, 2}));
    Key(VK_ESCAPE);
    EXPECT_FALSE(combo->IsDroppedDown());
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(host.changes, (std::vector<int>{3, 2}));
}

TEST_F(ComboHooksTest, DropHeightIsASizeOrUnlimitedAndSkinsFollowTheScale)
{
    auto* unlimited = static_cast<SComboBase*>(host.FindChildByName(L"unlimited"));
    ASSERT_NE(unlimited, nullptr);
    // -1 means no limit. The list height is then 5 rows of 20, which is 100.
    EXPECT_EQ(unlimited->GetDropHeight(), -1);
    EXPECT_EQ(unlimited->GetListBoxHeight(), 5 * 20) << "no limit: every row shows";
    // An unparsable value is rejected and leaves the limit at -1.
    EXPECT_EQ(unlimited->SetAttribute(L"dropHeight", L"tall", false), E_INVALIDARG);
    EXPECT_EQ(unlimited->GetDropHeight(), -1);

    ASSERT_NE(combo->ButtonSkin(), nullptr);
    combo->SetScale(150);
    // 40 scaled to 150% is 40 * 150 / 100 = 60; in the same way the item height goes from 20 to
    // 30.
    EXPECT_EQ(combo->GetDropHeight(), 60) << "40dp at 150%";
    EXPECT_EQ(combo->ButtonSkin()->GetScale(), 150);
    EXPECT_EQ(combo->GetListBox()->GetScale(), 150) << "the list follows though it is no child";
    EXPECT_EQ(combo->GetListBox()->GetItemHeight(), 30);
}

TEST_F(ComboHooksTest, AnEditableComboShowsTheChoiceInItsEdit)
{
    auto* editable = static_cast<SComboBase*>(host.FindChildByName(L"editable"));
    ASSERT_NE(editable, nullptr);
    SEdit* edit = editable->GetEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetParent(), editable);
    EXPECT_EQ(edit->GetText(), L"OK") << "the chosen item's translated text";
    host.UpdateWindow();
    const CRect box = editable->GetWindowRect();
    EXPECT_TRUE(box.PtInRect(edit->GetWindowRect().TopLeft()));
    EXPECT_LT(edit->GetWindowRect().right, box.right) << "the drop button stays free";

    ASSERT_TRUE(editable->SetCurSel(1));
    EXPECT_EQ(edit->GetText(), L"two");
    // Typing changes the text, not the choice.
    edit->SetText(L"typed");
    EXPECT_EQ(editable->GetCurSel(), 1);
    // A click on the button opens the list; choosing updates the edit.
    backend->InjectClick(host.m_hWnd, CPoint(box.right - 3, box.CenterPoint().y));
    backend->Pump();
    ASSERT_TRUE(editable->IsDroppedDown());
    SListBox* list = editable->GetListBox();
    backend->InjectClick(list->GetHostHwnd(), list->GetItemRect(0).CenterPoint());
    backend->Pump();
    backend->Pump();
    EXPECT_FALSE(editable->IsDroppedDown());
    EXPECT_EQ(edit->GetText(), L"OK");

    // Switching to a drop-down-only combo removes the edit child, leaving no children at all.
    EXPECT_EQ(editable->SetAttribute(L"dropDown", L"1", false), S_OK);
    EXPECT_EQ(editable->GetEdit(), nullptr);
    EXPECT_EQ(editable->GetChildrenCount(), 0);
}
