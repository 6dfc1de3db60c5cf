// The helpers on the toolkit's window tree: one drop target for a tree, and
// the combo box guard.

#include <gtest/gtest.h>

#include <memory>

#include "soui/app.h"
#include "soui/controls/combobox.h"
#include "soui/drop_target_dispatcher.h"
#include "soui/events.h"
#include "soui/host_wnd.h"
#include "uikit/window_tree_helpers.h"

using namespace SOUI;

namespace {

// A drop target whose calls all succeed and do nothing. OnFinalRelease is empty because the object
// is a fixture member, not allocated on the heap.
class NullTarget : public TObjRefImpl<IDropTarget> {
public:
    void OnFinalRelease() override {}
    HRESULT DragEnter(IDataObject*, DWORD, CPoint, DROPEFFECT*) override { return S_OK; }
    HRESULT DragOver(DWORD, CPoint, DROPEFFECT*) override { return S_OK; }
    HRESULT DragLeave() override { return S_OK; }
    HRESULT Drop(IDataObject*, DWORD, CPoint, DROPEFFECT*) override { return S_OK; }
};

// Builds a host with a subtree under area, a sibling text outside it, and two combo boxes: one
// with three items and one with none.
class WindowHelpersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(host.Create(), nullptr);
        ASSERT_NE(host.GetRoot()->CreateChildrenFromXml(LR"(<include>
            <window name="area"><text name="caption"/>
              <window name="row"><button name="add"/><window name="empty_box"/></window></window>
            <text name="outside"/>
            <combobase name="combo"><items><item text="a"/><item text="b"/><item text="c"/></items></combobase>
            <combobase name="empty_combo"/>
          </include>)"),
                  nullptr);
    }
    void TearDown() override { host.DestroyWindow(); }
    SWindow* Find(const wchar_t* name) { return host.FindChildByName(name); }
    IDropTarget* TargetOf(const wchar_t* name) { return host.GetDropTarget()->GetDropTarget(Find(name)->GetSwnd()); }

    // Members are built in the order app, target, host and destroyed in reverse, so the host goes
    // before the target and the application.
    SApplication app;
    NullTarget target; // outlives the host, which gives its references back
    SHostWnd host;
};

} // namespace

// Registering from area covers it and its four descendants; the sibling outside and the combo lie
// outside that subtree.
TEST_F(WindowHelpersTest, EveryWindowOfTheTreeGetsTheTargetOnce)
{
    RegisterDropTargetTree(Find(L"area"), &target);
    for (const wchar_t* name : {L"area", L"caption", L"row", L"add", L"empty_box"})
        EXPECT_EQ(TargetOf(name), &target);
    for (const wchar_t* name : {L"outside", L"combo"})
        EXPECT_EQ(TargetOf(name), nullptr) << "outside the tree";
    // One reference per window: five registrations and the test's own.
    target.AddRef();
    EXPECT_EQ(target.Release(), 1 + 5);
    RegisterDropTargetTree(nullptr, &target);
}

// KeepComboSelectionValid answers true for a selection change to an existing item. For any other
// index it selects item 0 when the combo has items and answers false. It also answers false for
// null and for events that are not a combo's selection change.
TEST_F(WindowHelpersTest, KeepComboSelectionValidFallsBackToTheFirstItem)
{
    auto* combo = static_cast<SComboBase*>(Find(L"combo"));
    std::vector<std::pair<int, bool>> answers;
    combo->SubscribeEvent(EventCBSelChange::EventID, [&](EventArgs* evt) {
        const int index = static_cast<EventCBSelChange*>(evt)->nCurSel;
        answers.emplace_back(index, KeepComboSelectionValid(evt));
        return true;
    });
    combo->SetCurSel(2);
    EXPECT_EQ(answers, (std::vector<std::pair<int, bool>>{{2, true}}));
    answers.clear();
    // Trace: -1 is out of range, so the guard selects 0. That nested change fires first and
    // records {0, true}, and then the outer call finishes with {-1, false}.
    combo->SetCurSel(-1); // nothing selected: back to the first item
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_EQ(answers, (std::vector<std::pair<int, bool>>{{0, true}, {-1, false}}));

    struct Case {
        const wchar_t* combo;
        int index;
        bool valid;
        int selectedAfter;
    };
    const Case cases[] = {
        {L"combo", 1, true, 1},          {L"combo", 3, false, 0},        {L"combo", -5, false, 0},
        {L"empty_combo", -1, false, -1}, {L"empty_combo", 0, false, -1},
    };
    for (const Case& c : cases) {
        auto* box = static_cast<SComboBase*>(Find(c.combo));
        // Starts each case from a selection other than the expected one: 2 when the guard should
        // fall back to 0, otherwise the expected value, which the guard must then leave unchanged.
        box->SetCurSel(c.selectedAfter == 0 ? 2 : c.selectedAfter);
        // A hand-built event with nCurSel set directly is checked without any SetCurSel, so the
        // guard alone decides the selection.
        EventCBSelChange evt(box);
        evt.nCurSel = c.index;
        EXPECT_EQ(KeepComboSelectionValid(&evt), c.valid) << c.index;
        EXPECT_EQ(box->GetCurSel(), c.selectedAfter) << c.index;
    }

    // Not a combo's selection change: nothing changes.
    combo->SetCurSel(2);
    EventCmd command(combo);
    EXPECT_FALSE(KeepComboSelectionValid(&command));
    EventCBSelChange fromText(Find(L"outside"));
    EXPECT_FALSE(KeepComboSelectionValid(&fromText));
    EXPECT_FALSE(KeepComboSelectionValid(nullptr));
    EXPECT_EQ(combo->GetCurSel(), 2);
}

// DisableEditContextMenu walks a window and its descendants and hooks every edit, however deep, so
// that the edit's context menu event comes back cancelled. Other windows, including the walk's
// root, are left alone.
TEST_F(WindowHelpersTest, EditsAtEveryDepthLoseTheirContextMenuAndOtherWindowsKeepIt)
{
    SWindow* tree = host.GetRoot()->CreateChildrenFromXml(LR"(<include>
        <window name="menus"><edit name="shallow"/><window><window><edit name="deep"/></window></window>
          <text name="label"/></window></include>)");
    ASSERT_NE(tree, nullptr);
    DisableEditContextMenu(tree);
    // An edit that is itself the root of the walk counts too.
    SWindow* lone = host.GetRoot()->CreateChildrenFromXml(LR"(<include><edit name="lone"/></include>)");
    ASSERT_NE(lone, nullptr);
    DisableEditContextMenu(lone);

    const struct {
        const wchar_t* name;
        bool cancelled;
    } cases[] = {{L"shallow", true}, {L"deep", true}, {L"lone", true}, {L"label", false}, {L"menus", false}};
    for (const auto& c : cases) {
        EventCtxMenu menu(Find(c.name));
        // Firing on the sender itself runs whatever handler the walk subscribed.
        menu.sender->FireEvent(menu);
        EXPECT_EQ(menu.bCancel, c.cancelled) << S_W2U8(c.name);
    }

    // The handler on its own: cancelled and handled; any other event is only handled.
    EventCtxMenu menu(Find(L"shallow"));
    EXPECT_TRUE(CancelContextMenu(&menu));
    EXPECT_TRUE(menu.bCancel);
    EventCmd cmd(Find(L"shallow"));
    EXPECT_TRUE(CancelContextMenu(&cmd));
}
