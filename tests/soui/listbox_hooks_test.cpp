// The list box as a base class: mouse rules, the selection notification,
// the virtual item operations derived lists replace, painting and scale.

#include "soui_fixture.h"

#include "soui/controls/listbox.h"

using namespace SOUI;

namespace {

// A list that counts what passes through its virtual operations.
class CountingList : public SListBox {
    // Registers the class under the name "testlist" with SListBox as its base.
    SOUI_CLASS_NAME(SListBox, L"testlist")
public:
    int inserted = 0;
    int selects = 0;
    int deletes = 0;
    int InsertItem(int index, LBItemPtr item) override
    {
        ++inserted;
        return SListBox::InsertItem(index, std::move(item));
    }
    bool SetCurSel(int index) override
    {
        ++selects;
        return SListBox::SetCurSel(index);
    }
    bool DeleteString(int index) override
    {
        ++deletes;
        return SListBox::DeleteString(index);
    }
    // Makes the protected selection notification callable from tests.
    bool Notify(int oldSel, int newSel) { return NotifySelChange(oldSel, newSel); }
};

class ListsHost : public SHostWnd {
public:
    ListsHost() : SHostWnd(L"LAYOUT:kit_lists") {}
    std::vector<std::pair<int, std::wstring>> events;

protected:
    // Records every event with its id and source name, and returns false so each event keeps
    // bubbling.
    bool OnEvent(EventArgs& evt) override
    {
        events.emplace_back(evt.id, evt.nameFrom);
        return false;
    }
};

class ListBoxHooksTest : public SouiTest {
protected:
    void SetUp() override
    {
        SouiTest::SetUp();
        // Registered before host.Create so the factory knows the class when the layout is built.
        app->GetFactory().RegisterWindowClass<CountingList>();
        ASSERT_NE(host.Create(), nullptr);
        host.ShowWindow(SW_SHOWNORMAL);
        backend->Pump();
    }
    template <class T>
    T* Ctrl(const wchar_t* name)
    {
        SWindow* w = host.FindChildByName(name);
        EXPECT_NE(w, nullptr);
        return static_cast<T*>(w);
    }
    void Mouse(UINT msg, CPoint pt)
    {
        // Only a press carries MK_LBUTTON; moves and releases are injected with no button held.
        ASSERT_TRUE(backend->InjectMouse(host.m_hWnd, msg, pt, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0));
        backend->Pump();
    }
    // Counts the recorded events that have this id and come from the control with this name.
    int Count(int id, const std::wstring& from) const
    {
        int n = 0;
        for (const auto& [eid, name] : host.events)
            n += eid == id && name == from ? 1 : 0;
        return n;
    }
    ListsHost host;
};

} // namespace

// The plain list selects on the press. The list named hot stays at -1 through the press and
// selects on the release. Either way exactly one selection change and one command are raised.
TEST_F(ListBoxHooksTest, PressSelectsWithoutHotTrackingReleaseSelectsWithIt)
{
    auto* plain = Ctrl<SListBox>(L"plain");
    auto* hot = Ctrl<SListBox>(L"hot");
    struct Case {
        SListBox* list;
        const wchar_t* name;
        int item;
        int selAfterPress;
        int selAfterRelease;
    };
    const Case cases[] = {
        {plain, L"plain", 0, 0, 0},
        {hot, L"hot", 1, -1, 1},
    };
    for (const Case& c : cases) {
        const CPoint at = c.list->GetItemRect(c.item).CenterPoint();
        Mouse(WM_MOUSEMOVE, at);
        Mouse(WM_LBUTTONDOWN, at);
        EXPECT_EQ(c.list->GetCurSel(), c.selAfterPress) << c.list->GetName();
        Mouse(WM_LBUTTONUP, at);
        EXPECT_EQ(c.list->GetCurSel(), c.selAfterRelease) << c.list->GetName();
        EXPECT_EQ(Count(EventLBSelChanged::EventID, c.name), 1) << c.list->GetName();
        EXPECT_EQ(Count(EventCmd::EventID, c.name), 1) << "the release is a command";
    }

    // A press below the last item leaves the selection alone.
    const CPoint below(hot->GetItemRect(0).CenterPoint().x, hot->GetItemRect(2).bottom + 10);
    Mouse(WM_LBUTTONDOWN, below);
    Mouse(WM_LBUTTONUP, below);
    EXPECT_EQ(hot->GetCurSel(), 1);
    EXPECT_EQ(Count(EventLBSelChanged::EventID, L"hot"), 1);
}

TEST_F(ListBoxHooksTest, NotificationRunsForTheSameItemAndItemOperationsAreVirtual)
{
    auto* list = Ctrl<CountingList>(L"derived");
    ASSERT_TRUE(list->IsClass(L"listbox"));
    list->AddString(L"a");
    // Adds "b" with image -1 and item data 7.
    list->AddString(L"b", -1, 7);
    EXPECT_EQ(list->inserted, 2) << "AddString goes through InsertItem";
    EXPECT_EQ(list->GetItemImage(1), -1);
    EXPECT_EQ(list->GetItemData(1), 7);

    std::vector<std::pair<int, int>> seen;
    // Both notifications record their old and new selection in one list, so each Notify adds a
    // changing pair followed by a changed pair.
    for (int id : {EventLBSelChanging::EventID, EventLBSelChanged::EventID})
        list->SubscribeEvent(id, [&seen, id](EventArgs* e) {
            if (id == EventLBSelChanging::EventID)
                seen.emplace_back(static_cast<EventLBSelChanging*>(e)->nOldSel,
                                  static_cast<EventLBSelChanging*>(e)->nNewSel);
            else
                seen.emplace_back(static_cast<EventLBSelChanged*>(e)->nOldSel,
                                  static_cast<EventLBSelChanged*>(e)->nNewSel);
            return false;
        });
    ASSERT_TRUE(list->Notify(-1, 1));
    ASSERT_TRUE(list->Notify(1, 1)) << "choosing the selected item again still notifies";
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{-1, 1}, {-1, 1}, {1, 1}, {1, 1}}));
    // With two items, index 5 is out of range and nothing is notified.
    EXPECT_FALSE(list->Notify(1, 5));

    // Inserting before the selection moves it along; deleting before it too.
    list->InsertString(0, L"first");
    // The inserted row lands before selection 1, so the selection moves to 2; deleting row 0 moves
    // it back to 1.
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_TRUE(list->DeleteString(0));
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(list->deletes, 1);
    // An out-of-range index yields an empty item.
    EXPECT_FALSE(list->GetItem(5));

    auto* plain = Ctrl<SListBox>(L"plain");
    EXPECT_EQ(plain->GetText(3), L"确定");
    EXPECT_EQ(plain->GetText(3, false), L"OK") << "the translation";
    EXPECT_EQ(plain->GetItemImage(0), -1);
    EXPECT_EQ(plain->GetUserData(), 16u) << "\"data\" is the control's user data";
    // A value that is not a number is rejected and the user data keeps 16.
    EXPECT_EQ(plain->SetAttribute(L"data", L"many", false), E_INVALIDARG);
    EXPECT_EQ(plain->GetUserData(), 16u);
}

TEST_F(ListBoxHooksTest, RowsAlternateTheirBackgroundAndSkinsFollowTheScale)
{
    auto* plain = Ctrl<SListBox>(L"plain");
    host.UpdateWindow();
    SBitmap* frame = backend->GetFrame(host.m_hWnd);
    ASSERT_NE(frame, nullptr);
    const std::pair<int, COLORREF> rows[] = {
        {0, RGBA(255, 0, 0, 255)}, {1, RGBA(0, 255, 0, 255)}, {2, RGBA(0, 0, 255, 255)}, {3, RGBA(0, 255, 0, 255)}};
    for (const auto& [row, color] : rows) {
        const CRect r = plain->GetItemRect(row);
        // Each row is sampled three pixels in from its right edge and two down from its top.
        EXPECT_EQ(frame->GetPixel(r.right - 3, r.top + 2), color) << "row " << row;
    }

    ASSERT_NE(plain->GetIconSkin(), nullptr);
    // The icon skin takes the list's scale, and at scale 200 the item height is 40.
    plain->SetScale(200);
    EXPECT_EQ(plain->GetIconSkin()->GetScale(), 200);
    EXPECT_EQ(plain->GetItemHeight(), 40);
}
