// The searchable combo: its substring index, the search walk, the remembered
// item, deleting, the drop-down's height, typing through the drop-down, a
// choice, and a picture of the open drop-down.

#include <filesystem>
#include <functional>

#include "combos_fixture.h"
#include "soui/kit_messages.h"

using namespace SOUI;

namespace {

class ComboSearchTest : public CombosTest {
protected:
    // Each test starts with the fixture's window built and shown, then takes the format combo and
    // its drop-down's list and edit; a fatal assert here keeps the test body from running.
    void SetUp() override
    {
        CombosTest::SetUp();
        // Find only casts the found control, so a control of another class under this name would
        // not be caught here.
        combo = Find<SComboSearch>(L"cbx_s_format");
        ASSERT_NE(combo, nullptr);
        list = combo->GetSearchList();
        edit = combo->GetSearchEdit();
        ASSERT_TRUE(list != nullptr && edit != nullptr);
    }
    // Returns the texts the list currently shows, in shown order, which after a search is the
    // filtered subset.
    std::vector<std::wstring> Shown() const
    {
        std::vector<std::wstring> texts;
        for (int i = 0; i < list->GetCount(); ++i)
            texts.push_back(list->GetText(i));
        return texts;
    }
    // Every node of the index that lists `item`, by the text leading to it.
    std::vector<std::wstring> NodesListing(const LBItem* item) const
    {
        std::vector<std::wstring> found;
        // The walk calls itself, so it is held in a std::function; each child's key character is
        // appended to the path text, giving the substring that leads to that node.
        std::function<void(const LBMapNode&, const std::wstring&)> walk = [&](const LBMapNode& n,
                                                                              const std::wstring& s) {
            if (std::count(n.items.begin(), n.items.end(), item) > 0)
                found.push_back(s);
            for (const auto& [c, child] : n.children)
                walk(*child, s + c);
        };
        walk(*list->GetRootNode(), L"");
        return found;
    }
    // Yields -1 for a missing node, so a node that does not exist is told apart from one that
    // exists but lists the item zero times.
    int CountIn(const LBMapNodePtr& node, const LBItem* item) const
    {
        return node ? static_cast<int>(std::count(node->items.begin(), node->items.end(), item)) : -1;
    }
    SComboSearch* combo = nullptr;
    SListSearch* list = nullptr;
    SSearchEdit* edit = nullptr;
};

using Texts = std::vector<std::wstring>;

TEST_F(ComboSearchTest, BuiltFromItsNodes)
{
    EXPECT_TRUE(list->IsClass(L"listsearch") && list->IsClass(L"listboxEx"));
    EXPECT_TRUE(edit->IsClass(L"SearchEdit") && edit->IsClass(L"edit2") && edit->IsClass(L"edit"));
    EXPECT_TRUE(combo->IsClass(L"comboboxEx"));
    EXPECT_EQ(edit->GetID(), kComboEditId);
    EXPECT_EQ(edit->GetOwner(), combo);
    EXPECT_NE(edit->FindChildByName(L"search_clear"), nullptr) << "the edit's children";
    EXPECT_TRUE(combo->IsAutoDropHeight());
    // The four items are added by the layout; later tests rely on JPG, JPEG, PNG, GIF sitting at
    // positions 0 to 3.
    EXPECT_EQ(Shown(), (Texts{L"JPG", L"JPEG", L"PNG", L"GIF"}));
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_EQ(list->GetRememberedPosition(), 0) << "curSel chose the first item";
}

// Each step types or deletes as a user does; the walk continues from the
// last node only while the text grows. A text matches where it is a
// contiguous part of an item's text.
TEST_F(ComboSearchTest, SearchSteps)
{
    // Example: "p" shows JPG, JPEG, PNG, and PNG is third there, so sel is 2; "nG" shows only PNG,
    // so sel is 0; "pg" hides PNG, so sel is -1 while PNG stays remembered.
    ASSERT_TRUE(list->SetCurSel(2)); // PNG is remembered
    struct Step {
        const wchar_t* text;
        Texts shown;
        int sel;
    };
    // Lower-case "p" matches upper-case items, so matching ignores case unless MatchUpperLower is
    // set; "pgx" after "pg" extends the walk, and "pg" after "pgxy" shrinks the text and must
    // search afresh.
    const Step steps[] = {
        {L"p", {L"JPG", L"JPEG", L"PNG"}, 2},
        {L"pg", {L"JPG"}, -1},
        {L"pgx", {}, -1},
        {L"pgxy", {}, -1},
        {L"pg", {L"JPG"}, -1},
        {L"e", {L"JPEG"}, -1},
        {L"G", {L"JPG", L"JPEG", L"PNG", L"GIF"}, 2},
        {L"nG", {L"PNG"}, 0},
        {L"", {L"JPG", L"JPEG", L"PNG", L"GIF"}, 2},
    };
    host.watch = {EVT_CB_SEARCH_RESULT};
    host.seen.clear();
    for (const Step& s : steps) {
        list->Search(s.text);
        const std::string text(s.text, s.text + wcslen(s.text));
        EXPECT_EQ(Shown(), s.shown) << "\"" << text << "\"";
        EXPECT_EQ(list->GetCurSel(), s.sel) << text;
    }
    EXPECT_EQ(list->GetRememberedPosition(), 2);
    // One search-result event is expected per Search call, including the ones with no results and
    // the empty text.
    EXPECT_EQ(host.seen.size(), std::size(steps)) << "every search reports its count";
}

TEST_F(ComboSearchTest, MatchUpperLower)
{
    // The items are re-added after the attribute is set, so the index is built with case-sensitive
    // matching in force; then "g" finds nothing among upper-case items.
    ASSERT_EQ(list->SetAttribute(L"MatchUpperLower", L"1", false), S_FALSE);
    list->DeleteAll();
    for (const wchar_t* t : {L"JPG", L"JPEG", L"PNG", L"GIF"})
        list->AddString(t);
    list->Search(L"g");
    EXPECT_TRUE(Shown().empty());
    list->Search(L"G");
    EXPECT_EQ(Shown(), (Texts{L"JPG", L"JPEG", L"PNG", L"GIF"}));
    list->AddString(L"png");
    list->Search(L"pn");
    EXPECT_EQ(Shown(), (Texts{L"png"}));
}

TEST_F(ComboSearchTest, RepeatedSubstringsAreListedOnce)
{
    list->AddString(L"BOOK");
    list->AddString(L"book2");
    // Position 4 is BOOK, the first item after the four from the layout.
    const LBItem* book = list->GetItem(4);
    const LBMapNodePtr& root = list->GetRootNode();
    // BOOK contains "O" twice and "OO" once, yet each node lists it a single time.
    EXPECT_EQ(CountIn(LBIndexWalk(root, L"O"), book), 1);
    EXPECT_EQ(CountIn(LBIndexWalk(root, L"OO"), book), 1);
    // The "O" node holds both BOOK and book2.
    EXPECT_EQ(LBIndexWalk(root, L"O")->items.size(), 2u) << "lower-case text is indexed upper-cased";
    list->Search(L"o");
    EXPECT_EQ(Shown(), (Texts{L"BOOK", L"book2"}));
}

TEST_F(ComboSearchTest, DeletingForgetsTheItemEverywhere)
{
    list->AddString(L"tiff");
    const LBItem* tiff = list->GetItem(4);
    ASSERT_TRUE(list->SetCurSel(4));
    EXPECT_FALSE(NodesListing(tiff).empty());
    // Deleting the selected item must clear it from every index node as well as forget the
    // remembered position.
    ASSERT_TRUE(list->DeleteString(4));
    EXPECT_TRUE(NodesListing(tiff).empty()) << "no node may keep a deleted item";
    EXPECT_EQ(list->GetRememberedPosition(), -1) << "the remembered item went with it";
    list->Search(L"");
    EXPECT_EQ(list->GetCurSel(), -1);
    // Only positions 0 to 3 remain, so deleting 4 again fails.
    EXPECT_FALSE(list->DeleteString(4));

    // Positions follow: deleting JPEG keeps the rest in order and findable.
    ASSERT_TRUE(list->SetCurSel(2)); // PNG
    // Deleting JPEG at 1 moves PNG from 2 to 1 and GIF from 3 to 2; the stored positions must
    // follow.
    ASSERT_TRUE(list->DeleteString(1));
    for (int i = 0; i < list->GetCount(); ++i)
        EXPECT_EQ(list->GetItemPosition(i), i);
    list->Search(L"g");
    EXPECT_EQ(Shown(), (Texts{L"JPG", L"PNG", L"GIF"}));
    // In the "g" results JPG, PNG, GIF, the remembered PNG is shown at index 1.
    EXPECT_EQ(list->GetCurSel(), 1) << "PNG, still remembered";
}

// A search after DeleteAll must start from the new index, not from a node of
// the one deleted.
TEST_F(ComboSearchTest, DeleteAllForgetsTheSearch)
{
    list->Search(L"p");
    list->DeleteAll();
    // DeleteAll clears the last search text, so the next "pn" walks from the new root instead of
    // continuing from a node of the old index.
    EXPECT_TRUE(list->GetLastSearch().empty());
    EXPECT_EQ(list->GetRememberedPosition(), -1);
    list->AddString(L"XPM");
    list->AddString(L"PNG");
    list->Search(L"pn");
    EXPECT_EQ(Shown(), (Texts{L"PNG"}));
    list->Search(L"");
    EXPECT_EQ(list->GetCurSel(), -1);
}

TEST_F(ComboSearchTest, InsertingBeforeKeepsNodesInListOrder)
{
    // Inserted at 1, APNG pushes JPEG, PNG and GIF down one place.
    list->InsertString(1, L"APNG");
    EXPECT_EQ(Shown(), (Texts{L"JPG", L"APNG", L"JPEG", L"PNG", L"GIF"}));
    list->Search(L"png");
    // Results keep list order, so APNG comes before PNG although both match "png".
    EXPECT_EQ(Shown(), (Texts{L"APNG", L"PNG"}));
    list->Search(L"p");
    EXPECT_EQ(Shown(), (Texts{L"JPG", L"APNG", L"JPEG", L"PNG"}));
}

TEST_F(ComboSearchTest, DropDownHeightFollowsTheResults)
{
    // 3 x 26 + the edit's 28 + margins 2 and 1, padding 0.
    struct Case {
        const wchar_t* text;
        int height;
    };
    const Case cases[] = {
        {L"p", 109}, {L"pg", 26 + 28 + 3}, {L"zz", 170}, {L"g", 4 * 26 + 28 + 3}, {L"", 4 * 26 + 28 + 3}};
    ASSERT_TRUE(combo->DropDown());
    PumpLoop();
    const HWND popup = list->GetHostHwnd();
    const CRect opened = backend->GetWindowRect(popup);
    EXPECT_EQ(opened.Height(), 4 * 26 + 28 + 3);
    for (const Case& c : cases) {
        edit->SetText(c.text);
        PumpLoop();
        const CRect now = backend->GetWindowRect(popup);
        EXPECT_EQ(now.Height(), c.height) << std::string(c.text, c.text + wcslen(c.text));
        // Only the height changes while filtering; the popup's top-left corner and width stay
        // where it opened.
        EXPECT_EQ(now.TopLeft(), opened.TopLeft());
        EXPECT_EQ(now.Width(), opened.Width());
        EXPECT_EQ(edit->HasResults(), c.height != 170);
    }
    combo->CloseUp();
    PumpLoop();
}

// With no room below the combo the list opens above it; filtered, it keeps
// its bottom edge at the combo instead of floating away from it.
TEST_F(ComboSearchTest, AListOpenedAboveKeepsItsBottomAtTheCombo)
{
    const CRect work = backend->GetMonitorWorkRect(host.m_hWnd);
    const CRect window = host.GetWindowRect();
    // dy moves the window so the combo's bottom ends 10 pixels above the work area's bottom,
    // leaving too little room below for the list.
    const int dy = work.bottom - 10 - host.ClientToScreen(combo->GetWindowRect().BottomRight()).y;
    host.SetWindowPos(CRect(window.left, window.top + dy, window.right, window.bottom + dy),
                      SWP_NOZORDER | SWP_NOACTIVATE);
    PumpLoop();
    host.UpdateWindow();
    ASSERT_TRUE(combo->DropDown());
    PumpLoop();
    const HWND popup = list->GetHostHwnd();
    const CRect opened = backend->GetWindowRect(popup);
    const int comboTop = host.ClientToScreen(combo->GetWindowRect().TopLeft()).y;
    // The 3-pixel allowance covers the margins around the list.
    ASSERT_LE(opened.bottom, comboTop + 3) << "the list did not open above the combo";
    edit->SetText(L"pg");
    PumpLoop();
    const CRect now = backend->GetWindowRect(popup);
    // Filtered to "pg", one 26-pixel row plus the edit and margins gives 57, while the bottom
    // stays put and the top moves down.
    EXPECT_EQ(now.Height(), 26 + 28 + 3);
    EXPECT_EQ(now.bottom, opened.bottom) << "the filtered list left the combo";
    combo->CloseUp();
    PumpLoop();
}

TEST_F(ComboSearchTest, TypingFiltersOnceAndAChoiceIsReportedByPosition)
{
    host.watch = {EVT_CB_SEARCH_SELCHANGE, EventCBSelChange::EventID};
    Click(host.m_hWnd, combo->GetWindowRect().CenterPoint());
    ASSERT_TRUE(combo->IsDroppedDown());
    const HWND popup = list->GetHostHwnd();
    host.UpdateWindow();
    SHostWnd* dropHost = nullptr;
    // The drop-down runs in its own host; it is found among the application's hosts by matching
    // the popup window handle.
    for (SHostWnd* h : app->GetHosts())
        if (h->m_hWnd == popup)
            dropHost = h;
    ASSERT_NE(dropHost, nullptr);
    dropHost->UpdateWindow();
    EXPECT_EQ(edit->GetHostHwnd(), popup);
    EXPECT_LT(edit->GetWindowRect().bottom, list->GetWindowRect().top + 1) << "the edit above the list";

    // Keys typed while the owner window has the focus reach the edit once.
    Click(popup, edit->GetWindowRect().CenterPoint());
    ASSERT_TRUE(edit->IsFocused());
    ASSERT_TRUE(backend->InjectChar(L'p'));
    ASSERT_TRUE(backend->InjectChar(L'n'));
    PumpLoop();
    EXPECT_EQ(edit->GetText(), L"pn");
    EXPECT_EQ(Shown(), (Texts{L"PNG"}));

    host.seen.clear();
    dropHost->UpdateWindow();
    // Row 0 of the filtered list is PNG; the choice must be reported by its position in the full
    // list, 2.
    Click(popup, list->GetItemRect(0).CenterPoint());
    PumpLoop();
    EXPECT_FALSE(combo->IsDroppedDown());
    ASSERT_FALSE(host.seen.empty());
    // The first recorded event carries the full-list position 2 in its first number and 0 in its
    // second.
    EXPECT_EQ(host.seen.front(), (SeenEvent{EVT_CB_SEARCH_SELCHANGE, L"cbx_s_format", 2, 0})) << "PNG is item 2";
    // Exactly one event with this id must be recorded, so the choice is not reported twice.
    EXPECT_EQ(std::count_if(host.seen.begin(), host.seen.end(), [](const SeenEvent& e) { return e.id == 19000; }), 1);
    // Closed: the full list again, the choice selected, the edit empty.
    EXPECT_TRUE(edit->GetText().empty());
    EXPECT_EQ(Shown().size(), 4u);
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_FALSE(edit->IsEditing());
}

TEST_F(ComboSearchTest, EscapeKeepsThePreviousChoice)
{
    Click(host.m_hWnd, combo->GetWindowRect().CenterPoint());
    ASSERT_TRUE(combo->IsDroppedDown());
    // The text filters the list to GIF, but Escape must close without choosing it.
    edit->SetText(L"gif");
    ASSERT_TRUE(backend->InjectKey(VK_ESCAPE));
    PumpLoop();
    EXPECT_FALSE(combo->IsDroppedDown());
    // The selection stays at 0, the choice made when the layout was built, and the full list comes
    // back.
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_EQ(Shown().size(), 4u);
}

// Pictures to look at: the open drop-down while "p" is typed, at 100 % and 200 %.
TEST_F(ComboSearchTest, RendersTheOpenDropDownToPng)
{
    // The fixture's window is destroyed first; TearDown checks IsWindow, so it is not destroyed
    // twice.
    host.DestroyWindow();
    for (int scale : {100, 200}) {
        backend->SetMonitorScale(scale);
        CombosHost wnd;
        ASSERT_NE(wnd.Create(), nullptr);
        wnd.ShowWindow(SW_SHOWNORMAL);
        // A plain host takes the scale it is told; the drop-down takes its owner's.
        SendMessageW(wnd.m_hWnd, UM_SETSCALE, scale, 0);
        // The window's size is scaled with the monitor, so 200 % gives 840 by 640.
        wnd.SetWindowPos(CRect(0, 0, 420 * scale / 100, 320 * scale / 100));
        PumpLoop();
        auto* search = static_cast<SComboSearch*>(wnd.FindChildByName(L"cbx_s_format"));
        ASSERT_NE(search, nullptr);
        Click(wnd.m_hWnd, search->GetWindowRect().CenterPoint());
        ASSERT_TRUE(search->IsDroppedDown());
        SListSearch* items = search->GetSearchList();
        const HWND popup = items->GetHostHwnd();
        Click(popup, search->GetSearchEdit()->GetWindowRect().CenterPoint());
        ASSERT_TRUE(backend->InjectChar(L'p'));
        PumpLoop();
        // Moving the mouse over row 1 of the "p" results paints the hover state into the picture.
        backend->InjectMouse(popup, WM_MOUSEMOVE, items->GetItemRect(1).CenterPoint());
        PumpLoop();
        for (SHostWnd* h : app->GetHosts())
            h->UpdateWindow();
        const std::string name = std::string(UIKIT_TEST_OUTPUT_DIR) + "/combo_search_dropdown_" + std::to_string(scale);
        ASSERT_TRUE(backend->WritePng(popup, name + ".png"));
        ASSERT_TRUE(backend->WritePng(wnd.m_hWnd, name + "_owner.png"));
        // A file above 500 bytes shows that a picture with content was written, not an empty one.
        EXPECT_GT(std::filesystem::file_size(name + ".png"), 500u);
        search->CloseUp();
        PumpLoop();
        wnd.DestroyWindow();
    }
    // The monitor is set back to 100 %, the scale the pixel sizes in the other tests here assume.
    backend->SetMonitorScale(100);
}

} // namespace
