// The edit's context menu: built-in and loaded system menus, items enabled
// by the edit's state, and the chosen command carried out.
#include <filesystem>
#include <fstream>
#include <map>

#include "menu_fixture.h"

#include "soui/controls/edit.h"
#include "soui/desktop_services.h"
#include "soui/sys_res.h"
#include "temp_dir.h"

using namespace SOUI;

namespace {

// Each test opens the "edits" layout in a MenuOwner host and works on the edit named e_left. The
// helper RightClick records what the context menu showed.
class EditMenuTest : public SouiTest {
protected:
    void SetUp() override
    {
        SouiTest::SetUp();
        ASSERT_NE(host.Create(), nullptr);
        host.ShowWindow(SW_SHOWNORMAL);
        backend->Pump();
        // Setup fails here if the control is missing or is not an SEdit.
        edit = host.FindChildByName2<SEdit>(L"e_left");
        ASSERT_NE(edit, nullptr);
    }
    void TearDown() override
    {
        host.DestroyWindow();
        SouiTest::TearDown();
    }
    // Right-clicks the edit; inside the menu records each item's state by id
    // and clicks the item `choose` (0: Escape).
    void RightClick(int choose)
    {
        // Clears the previous call's results, so that menuWnd staying null shows that no menu
        // opened.
        menuWnd = nullptr;
        enabled.clear();
        texts.clear();
        // The hook runs once the menu window exists, inside its modal loop. choose is copied,
        // while the recorded fields are written through the fixture.
        backend->SetModalHook([&, choose](HWND m) {
            menuWnd = m;
            // Separators are left out, so enabled and texts hold only the real items, in menu
            // order.
            for (const SMenuItemData& item : PanelOf(m)->GetItems())
                if (!item.separator) {
                    enabled[item.id] = item.enabled;
                    texts.push_back(PanelOf(m)->tr(item.text));
                }
            // A choice of 0, or an id not in the menu, gives no index, so nothing is clicked and
            // only the queued Escape closes the menu.
            const int index = IndexOfId(m, choose);
            if (index >= 0)
                backend->InjectClick(m, ItemCenter(m, index));
            // A disabled item leaves the menu open: Escape then closes it.
            host.Then([&] { backend->InjectKey(VK_ESCAPE); });
        });
        const CPoint at = edit->GetWindowRect().CenterPoint();
        // A full right-click is sent here. The built-in menu test shows that the button-up alone
        // already opens the menu.
        backend->InjectMouse(host.m_hWnd, WM_RBUTTONDOWN, at, MK_RBUTTON);
        backend->InjectMouse(host.m_hWnd, WM_RBUTTONUP, at);
        backend->Pump();
        // Removes the hook so that a later modal loop in the same test does not run it again.
        backend->SetModalHook(nullptr);
    }

    MenuOwner host{L"LAYOUT:edits"};
    SEdit* edit = nullptr;
    HWND menuWnd = nullptr;
    std::map<int, bool> enabled;
    std::vector<std::wstring> texts;
};

TEST_F(EditMenuTest, BuiltInMenuIsTranslatedAndOpensAtTheMouse)
{
    edit->SetText(L"hello");
    CRect menuRect;
    backend->SetModalHook([&](HWND m) {
        // The menu's rectangle is read from inside its own modal loop, before Escape closes it.
        menuRect = backend->GetWindowRect(m);
        backend->InjectKey(VK_ESCAPE);
    });
    const CPoint at = edit->GetWindowRect().CenterPoint();
    backend->InjectMouse(host.m_hWnd, WM_RBUTTONUP, at);
    backend->Pump();
    // The menu's top-left corner lands on the click point, converted to screen coordinates.
    EXPECT_EQ(menuRect.TopLeft(), host.ClientToScreen(at));
    EXPECT_TRUE(host.commands.empty()) << "the edit's commands do not go to its window";

    // A choice of 0 only records the items, and the queued Escape then closes the menu.
    RightClick(0);
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"Cut", L"Copy", L"Paste", L"Select All"}));
}

TEST_F(EditMenuTest, ItemsFollowTheStateAndTheChosenCommandRuns)
{
    // For each edit state, the table gives the expected enabled flag per item id, the item
    // clicked, and the text and clipboard afterwards. Cut and copy need a selection. Read-only
    // disables cut and paste but not copy. An empty clipboard disables paste, and an empty text
    // disables Select All.
    const struct {
        const char* what;
        std::wstring text;
        int selStart, selEnd;
        bool readOnly;
        std::wstring clip;
        std::map<int, bool> enabled;
        int choose;
        std::wstring textAfter, clipAfter;
    } cases[] = {
        {"cut a selection",
         L"hello",
         0,
         5,
         false,
         L"X",
         {{EDITMENU_ID_CUT, true}, {EDITMENU_ID_COPY, true}, {EDITMENU_ID_PASTE, true}, {EDITMENU_ID_SELALL, true}},
         EDITMENU_ID_CUT,
         L"",
         L"hello"},
        {"copy part",
         L"hello",
         0,
         2,
         false,
         L"X",
         {{EDITMENU_ID_CUT, true}, {EDITMENU_ID_COPY, true}, {EDITMENU_ID_PASTE, true}, {EDITMENU_ID_SELALL, true}},
         EDITMENU_ID_COPY,
         L"hello",
         L"he"},
        {"paste without a selection",
         L"hello",
         5,
         5,
         false,
         L"XY",
         {{EDITMENU_ID_CUT, false}, {EDITMENU_ID_COPY, false}, {EDITMENU_ID_PASTE, true}, {EDITMENU_ID_SELALL, true}},
         EDITMENU_ID_PASTE,
         L"helloXY",
         L"XY"},
        {"nothing to paste",
         L"",
         0,
         0,
         false,
         L"",
         {{EDITMENU_ID_CUT, false}, {EDITMENU_ID_COPY, false}, {EDITMENU_ID_PASTE, false}, {EDITMENU_ID_SELALL, false}},
         EDITMENU_ID_PASTE,
         L"",
         L""},
        {"read-only: cut does nothing",
         L"hello",
         0,
         5,
         true,
         L"XY",
         {{EDITMENU_ID_CUT, false}, {EDITMENU_ID_COPY, true}, {EDITMENU_ID_PASTE, false}, {EDITMENU_ID_SELALL, true}},
         EDITMENU_ID_CUT,
         L"hello",
         L"XY"},
        {"read-only: paste does nothing",
         L"hello",
         0,
         5,
         true,
         L"XY",
         {{EDITMENU_ID_CUT, false}, {EDITMENU_ID_COPY, true}, {EDITMENU_ID_PASTE, false}, {EDITMENU_ID_SELALL, true}},
         EDITMENU_ID_PASTE,
         L"hello",
         L"XY"},
        {"read-only: copy works",
         L"hello",
         1,
         3,
         true,
         L"XY",
         {{EDITMENU_ID_CUT, false}, {EDITMENU_ID_COPY, true}, {EDITMENU_ID_PASTE, false}, {EDITMENU_ID_SELALL, true}},
         EDITMENU_ID_COPY,
         L"hello",
         L"el"},
    };
    for (const auto& c : cases) {
        // Read-only is cleared before the text is replaced and set again afterwards, so the
        // previous case's state never applies to this case's setup.
        edit->SetAttribute(L"readOnly", L"0", false);
        edit->SetText(c.text);
        edit->SetAttribute(L"readOnly", c.readOnly ? L"1" : L"0", false);
        edit->SetFocus();
        edit->SetSel(c.selStart, c.selEnd);
        // The clipboard is seeded so that cases where it must stay unchanged have a known value to
        // compare.
        DesktopServices().SetClipboardText(c.clip);
        RightClick(c.choose);
        ASSERT_NE(menuWnd, nullptr) << c.what;
        EXPECT_EQ(enabled, c.enabled) << c.what;
        EXPECT_EQ(edit->GetText(), c.textAfter) << c.what;
        // An absent clipboard reads as "?". The "nothing to paste" case therefore expects the
        // clipboard to hold an empty string, not to be absent.
        EXPECT_EQ(DesktopServices().GetClipboardText().value_or(L"?"), c.clipAfter) << c.what;
        // After each case, whether an item ran or Escape closed the menu, the menu window must
        // already be destroyed.
        EXPECT_FALSE(IsWindow(menuWnd)) << c.what;
    }

    edit->SetText(L"hello");
    // A caret with no selection at 2 becomes the whole 0..5 range once Select All runs.
    edit->SetSel(2, 2);
    RightClick(EDITMENU_ID_SELALL);
    EXPECT_EQ(edit->GetSelStart(), 0);
    EXPECT_EQ(edit->GetSelEnd(), 5);
}

TEST_F(EditMenuTest, CancelledContextMenuEventShowsNoMenu)
{
    edit->SetText(L"hello");
    // Setting bCancel in the context-menu event stops the menu before any window is made. The
    // modal hook then never runs, and menuWnd stays null.
    edit->SubscribeEvent(EventCtxMenu::EventID, [](EventArgs* e) {
        static_cast<EventCtxMenu*>(e)->bCancel = true;
        return true;
    });
    const std::size_t windows = backend->ZOrder().size();
    RightClick(EDITMENU_ID_SELALL);
    EXPECT_EQ(menuWnd, nullptr);
    // No window was added to the backend's Z-order, which confirms that no menu window was
    // created.
    EXPECT_EQ(backend->ZOrder().size(), windows);
    EXPECT_EQ(edit->GetSelEnd(), edit->GetSelStart()) << "nothing was chosen";
}

TEST_F(EditMenuTest, SystemResourcesReplaceTheBuiltInMenuOnlyWhenValid)
{
    // The resources are written as loose XML files under an XML folder in a temporary directory,
    // read by a file resource provider.
    const TempDir folder;
    const std::string dir = folder.File();
    const auto write = [&](const char* name, const std::string& xml) {
        std::filesystem::create_directories(dir + "/XML");
        std::ofstream(dir + "/XML/" + name + ".xml") << xml;
    };
    // A bad edit menu keeps the built-in one; the message box text is kept as it is.
    write("SYS_XML_EDITMENU", "<menuRoot><menuItem id=\"2\">复制</menuItem><bogus/></menuRoot>");
    write("SYS_XML_MSGBOX", "<SOUI><root/></SOUI>");
    auto bad = AdoptRef<IResProvider>(new SResProviderFiles(dir));
    // Debug output is captured while loading, so that the reasons for rejecting or missing
    // resources can be checked.
    win::StartDebugCapture();
    // Only the message box is taken on this first load. Once the menu file is valid, the count
    // goes from 1 to 2.
    EXPECT_EQ(app->LoadSystemNamedResource(bad.get()), 1);
    const std::wstring log = win::StopDebugCapture();
    EXPECT_NE(log.find(L"SYS_XML_EDITMENU: not a menu"), std::wstring::npos) << S_W2U8(log);
    EXPECT_NE(log.find(L"SYS_XML_SKIN: missing"), std::wstring::npos) << S_W2U8(log);
    // The message box XML is kept exactly as written in the file.
    EXPECT_EQ(app->GetSystemResources().GetMsgBoxXml(), "<SOUI><root/></SOUI>");
    edit->SetText(L"hello");
    RightClick(0);
    // Four items means the built-in menu was kept after the bad file was rejected.
    EXPECT_EQ(texts.size(), 4u);

    write("SYS_XML_EDITMENU", "<menuRoot><menuItem id=\"2\">复制</menuItem></menuRoot>");
    auto good = AdoptRef<IResProvider>(new SResProviderFiles(dir));
    // The valid menu replaces the built-in one, so its single item is all that appears.
    EXPECT_EQ(app->LoadSystemNamedResource(good.get()), 2);
    edit->SetSel(0, 5);
    RightClick(EDITMENU_ID_COPY);
    // The item's text reads back through the panel's tr as "Copy".
    EXPECT_EQ(texts, std::vector<std::wstring>{L"Copy"});
    // The loaded item's id acts as the copy command and copies the 0..5 selection.
    EXPECT_EQ(DesktopServices().GetClipboardText().value_or(L""), L"hello");
}

} // namespace
