// The kit's pop-up menu: loading, placement, keyboard and mouse, dismissal.
#include "menu_fixture.h"

#include <filesystem>
#include <fstream>

#include "soui/res_provider.h"
#include "soui/sys_res.h"
#include "temp_dir.h"

using namespace SOUI;

namespace {

// menu_test has seven entries, and these values also fix the ids the other tests rely on: the OK
// item is 7 and the checked item 3. FindItem(13) reaches into the More item's children and returns
// the stored child itself.
TEST_F(MenuTest, LoadsItemsWithTheirAttributes)
{
    const auto& items = menu.GetItems();
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[kItemOk].id, 7);
    EXPECT_EQ(items[kItemOk].text, L"确定");
    EXPECT_EQ(items[kItemOk].align, DT_CENTER);
    EXPECT_TRUE(items[kSep].separator);
    EXPECT_FALSE(items[kItemDisabled].enabled);
    EXPECT_TRUE(items[kItemChecked].checked);
    EXPECT_EQ(items[kItemChecked].hotkey, L"Ctrl+K");
    ASSERT_EQ(items[kItemMore].children.size(), 3u);
    EXPECT_EQ(items[kItemMore].text, L"More");
    EXPECT_TRUE(items[kItemMore].children[2].radio);
    EXPECT_EQ(menu.FindItem(13), &items[kItemMore].children[2]);
    // The root's subMenuOffset of -5 is what places submenus 5 pixels over the parent's edge in
    // the hover and placement tests.
    EXPECT_EQ(std::string(menu.GetRootStyle().attribute("subMenuOffset").value()), "-5");

    // LoadMenu also finds a menuRoot one level down, not only at the document's root.
    SMenuEx wrapped;
    ASSERT_TRUE(wrapped.LoadMenu(L"SMENUEX:menu_wrapped")) << "a menuRoot inside another element";
    ASSERT_EQ(wrapped.GetItems().size(), 1u);
    EXPECT_EQ(wrapped.GetItems()[0].id, 5);
}

// Each case first loads a good menu, so the failed load must also clear what was there. The reason
// is read from debug output captured around the load.
TEST_F(MenuTest, BadMenusFailWithAReasonAndShowNothing)
{
    const struct {
        const wchar_t* res;
        const wchar_t* reason;
    } cases[] = {
        {L"SMENUEX:menu_bad_root", L"no <menuRoot>"},
        {L"SMENUEX:menu_bad_child", L"unknown element <button>"},
        {L"SMENUEX:menu_bad_nested", L"unknown element <item>"},
        {L"SMENUEX:menu_bad_id", L"id=\"one\" invalid"},
        {L"SMENUEX:menu_broken", L"bad XML"},
        {L"SMENUEX:no_such_menu", L"resource not found"},
    };
    for (const auto& c : cases) {
        SMenuEx bad;
        ASSERT_TRUE(bad.LoadMenu(L"SMENUEX:menu_test"));
        win::StartDebugCapture();
        EXPECT_FALSE(bad.LoadMenu(c.res)) << S_W2U8(c.res);
        const std::wstring log = win::StopDebugCapture();
        EXPECT_NE(log.find(c.reason), std::wstring::npos) << S_W2U8(c.res) << ": " << S_W2U8(log);
        EXPECT_TRUE(bad.IsEmpty()) << "a failed load leaves no half menu";

        bool shown = false;
        // The hook runs only if a modal menu loop starts; it must not, and no window may be added
        // to the z-order.
        backend->SetModalHook([&](HWND) { shown = true; });
        const std::size_t windows = backend->ZOrder().size();
        EXPECT_EQ(bad.TrackPopupMenu(TPM_RETURNCMD, 10, 10, owner.m_hWnd), 0u);
        EXPECT_FALSE(shown);
        EXPECT_EQ(backend->ZOrder().size(), windows);
    }
}

// Each key script runs twice. With TPM_RETURNCMD the result is the chosen id or 0; without it the
// result is 1 either way, and the id goes to the owner as one WM_COMMAND. Traced on menu_test:
// Down, Down goes from 7 to 3, past the separator at index 1 and the disabled item at index 2.
TEST_F(MenuTest, KeyboardChoosesSkippingSeparatorsAndDisabledItems)
{
    const struct {
        const char* what;
        std::vector<UINT> keys;
        UINT id;
        // Characters typed after the keys, for the key-letter cases; empty for the rest.
        std::wstring chars = L"";
    } cases[] = {
        {"first item", {VK_DOWN, VK_RETURN}, 7},
        {"skips separator and disabled item", {VK_DOWN, VK_DOWN, VK_RETURN}, 3},
        {"up wraps to the last item", {VK_UP, VK_RETURN}, 4},
        {"space chooses too", {VK_DOWN, VK_SPACE}, 7},
        {"submenu, skipping its disabled item", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, 13},
        {"return on a submenu item opens it", {VK_UP, VK_UP, VK_RETURN, VK_RETURN}, 11},
        {"left closes the submenu", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN}, 4},
        {"escape closes the menu", {VK_ESCAPE, VK_DOWN, VK_RETURN}, 0},
        {"escape closes one level at a time", {VK_UP, VK_UP, VK_RIGHT, VK_ESCAPE, VK_ESCAPE, VK_RETURN}, 0},
        {"return with nothing highlighted", {VK_RETURN}, 0},
        {"a key letter chooses", {}, 4, L"a"},
        {"key letters ignore case", {}, 4, L"A"},
        {"a disabled item's key letter does nothing", {}, 0, L"d"},
        {"key letters act in the open submenu", {VK_UP, VK_UP, VK_RIGHT}, 13, L"t"},
    };
    for (const auto& c : cases) {
        for (const bool returnCmd : {false, true}) {
            owner.commands.clear();
            const UINT result = Track(returnCmd ? TPM_RETURNCMD : 0, CPoint(200, 200), [&](HWND) {
                for (UINT vk : c.keys)
                    backend->InjectKey(vk);
                for (wchar_t ch : c.chars)
                    backend->InjectChar(ch);
            });
            ASSERT_NE(hooked, nullptr) << c.what;
            if (returnCmd) {
                EXPECT_EQ(result, c.id) << c.what;
                EXPECT_TRUE(owner.commands.empty()) << c.what << ": nothing is sent with TPM_RETURNCMD";
            } else {
                EXPECT_EQ(result, 1u) << c.what;
                // A case expecting 0 chose nothing, so no WM_COMMAND is sent at all.
                const std::vector<WPARAM> expected = c.id == 0 ? std::vector<WPARAM>{} : std::vector<WPARAM>{c.id};
                EXPECT_EQ(owner.commands, expected) << c.what << ": WM_COMMAND once, id in the low word";
            }
            // The menu window is destroyed in both modes, whether or not an item was chosen.
            EXPECT_FALSE(IsWindow(hooked)) << c.what << ": the menu window is gone";
        }
    }
}

TEST_F(MenuTest, MouseHighlightsAndChoosesEnabledItemsOnly)
{
    // Clicks on the disabled item and the separator do nothing; the menu
    // stays open for the click that counts.
    const UINT id = Track(TPM_RETURNCMD, CPoint(300, 300), [&](HWND m) {
        // Each move and click is its own step, so each check runs after the menu loop has served
        // the input before it.
        backend->InjectMouse(m, WM_MOUSEMOVE, ItemCenter(m, kItemOk));
        owner.Then([&, m] {
            EXPECT_EQ(PanelOf(m)->GetHot(), kItemOk) << "hover highlights";
            backend->InjectMouse(m, WM_MOUSEMOVE, ItemCenter(m, kItemDisabled));
        });
        owner.Then([&, m] {
            EXPECT_EQ(PanelOf(m)->GetHot(), kItemOk) << "a disabled item takes no highlight";
            // Clicks on the disabled item and on the separator are both served before the next
            // step, which checks that the menu survived them.
            backend->InjectClick(m, ItemCenter(m, kItemDisabled));
            backend->InjectClick(m, ItemCenter(m, kSep));
        });
        owner.Then([&, m] {
            ASSERT_TRUE(IsWindow(m)) << "still open";
            backend->InjectClick(m, ItemCenter(m, kItemLast));
        });
    });
    // kItemLast has id 4; with TPM_RETURNCMD nothing reaches the owner.
    EXPECT_EQ(id, 4u);
    EXPECT_TRUE(owner.commands.empty());
}

TEST_F(MenuTest, HoverOpensSubmenuWhoseItemIsChosenByClick)
{
    HWND sub = nullptr;
    const UINT result = Track(0, CPoint(300, 300), [&](HWND m) {
        backend->InjectMouse(m, WM_MOUSEMOVE, ItemCenter(m, kItemMore));
        owner.Then([&, m] {
            sub = SubMenuOf(*backend, m);
            ASSERT_NE(sub, nullptr) << "the submenu opened";
            // The submenu's left is the parent's right plus subMenuOffset -5, and its top follows
            // the More item's top in the parent.
            const CRect parent = backend->GetWindowRect(m);
            const CRect rect = backend->GetWindowRect(sub);
            EXPECT_EQ(rect.left, parent.right - 5) << "beside the menu by subMenuOffset";
            EXPECT_EQ(rect.top, parent.top + PanelOf(m)->ItemRect(kItemMore).top - 2) << "level with its item";
            backend->InjectMouse(m, WM_MOUSEMOVE, ItemCenter(m, kItemOk));
        });
        owner.Then([&, m] {
            EXPECT_FALSE(IsWindow(sub)) << "hovering another item closes the submenu";
            // Hovering More again opens a fresh submenu window, so it is looked up again in the
            // next step.
            backend->InjectMouse(m, WM_MOUSEMOVE, ItemCenter(m, kItemMore));
        });
        owner.Then([&, m] {
            sub = SubMenuOf(*backend, m);
            ASSERT_NE(sub, nullptr);
            backend->InjectClick(sub, ItemCenter(sub, 1)); // disabled: nothing
            backend->InjectClick(sub, ItemCenter(sub, 2));
        });
    });
    // Without TPM_RETURNCMD the result is 1 and the owner gets the submenu item's id, 13.
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(owner.commands, std::vector<WPARAM>{13});
    EXPECT_FALSE(IsWindow(sub));
}

// The menu opens with its top left at the anchor. On each axis where it would cross the work area,
// it flips to end at the anchor instead.
TEST_F(MenuTest, StaysInsideTheWorkAreaFlippingLeftAndUp)
{
    const CRect work = backend->GetMonitorWorkRect(owner.m_hWnd);
    const struct {
        const char* what;
        CPoint at;
        bool flipX, flipY;
    } cases[] = {
        {"room everywhere", {300, 300}, false, false},
        {"near the right edge", {work.right - 20, 300}, true, false},
        {"near the bottom", {300, work.bottom - 10}, false, true},
        {"near the corner", {work.right - 1, work.bottom - 1}, true, true},
    };
    for (const auto& c : cases) {
        CRect rect;
        Track(0, c.at, [&](HWND m) { rect = backend->GetWindowRect(m); });
        const CSize size = rect.Size();
        EXPECT_GE(size.cx, 140) << c.what << ": minWidth";
        // At work.right - 20 a menu at least 140 wide does not fit, so its left is at.x minus its
        // width.
        EXPECT_EQ(rect.left, c.flipX ? c.at.x - size.cx : c.at.x) << c.what;
        EXPECT_EQ(rect.top, c.flipY ? c.at.y - size.cy : c.at.y) << c.what;
        EXPECT_TRUE(work.PtInRect(rect.TopLeft()) && rect.right <= work.right && rect.bottom <= work.bottom) << c.what;
    }

    // A submenu that has no room on the right opens on the left.
    CRect parent, sub;
    // Anchored 200 pixels from the right edge the menu itself fits but its submenu does not, as
    // the assert below confirms.
    Track(0, CPoint(work.right - 200, 100), [&](HWND m) {
        parent = backend->GetWindowRect(m);
        backend->InjectMouse(m, WM_MOUSEMOVE, ItemCenter(m, kItemMore));
        owner.Then([&, m] {
            HWND s = SubMenuOf(*backend, m);
            ASSERT_NE(s, nullptr);
            sub = backend->GetWindowRect(s);
        });
    });
    ASSERT_GT(parent.right + sub.Width() - 5, work.right) << "the case needs a submenu that does not fit on the right";
    // Flipped, the submenu overlaps the parent's left edge by the same 5 pixels, so it ends at
    // parent.left + 5.
    EXPECT_EQ(sub.right, parent.left + 5);
}

// Track's last argument is the scale. At 200 every size doubles: the 168 pixel height becomes 336,
// and the 140 minWidth at least 280.
TEST_F(MenuTest, ScaleAppliesToSizes)
{
    CSize normal, doubled;
    Track(0, CPoint(10, 10), [&](HWND m) { normal = backend->GetWindowRect(m).Size(); });
    Track(
        0, CPoint(10, 10), [&](HWND m) { doubled = backend->GetWindowRect(m).Size(); }, 200);
    EXPECT_EQ(normal.cy, 2 + 30 * 5 + 7 * 2 + 2);
    EXPECT_EQ(doubled.cy, normal.cy * 2);
    EXPECT_GE(doubled.cx, 280);
}

TEST_F(MenuTest, ClickOutsideOrOwnerLosingFocusDismisses)
{
    SHostWnd other(L"LAYOUT:dlg");
    // Shown without activation, so showing it does not move focus away from the owner before the
    // cases run.
    ASSERT_NE(other.Create(nullptr, 600, 600, 0, 0), nullptr);
    other.ShowWindow(SW_SHOWNOACTIVATE);
    const struct {
        const char* what;
        std::function<void(HWND)> act;
    } cases[] = {
        {"press on the owner", [&](HWND) { backend->InjectMouse(owner.m_hWnd, WM_LBUTTONDOWN, CPoint(5, 5)); }},
        {"right press on another window",
         [&](HWND) { backend->InjectMouse(other.m_hWnd, WM_RBUTTONDOWN, CPoint(5, 5)); }},
        {"focus moves to another window", [&](HWND) { backend->SetFocus(other.m_hWnd); }},
        {"alt", [&](HWND) { backend->InjectKey(VK_MENU); }},
        {"owner minimised", [&](HWND) { backend->ShowWindow(owner.m_hWnd, SW_MINIMIZE); }},
    };
    for (const auto& c : cases) {
        owner.commands.clear();
        owner.mouseDowns.clear();
        // Down selects the first item before the dismissing act, and the queued Return would
        // choose id 7 were the menu still open; a 0 result shows the act ended it.
        const UINT result = Track(TPM_RETURNCMD, CPoint(200, 200), [&](HWND m) {
            backend->InjectKey(VK_DOWN);
            c.act(m);
            // Were the menu still open, this would choose the first item.
            owner.Then([&] { backend->InjectKey(VK_RETURN); });
        });
        EXPECT_EQ(result, 0u) << c.what;
        EXPECT_TRUE(owner.commands.empty()) << c.what;
        EXPECT_TRUE(owner.mouseDowns.empty()) << c.what << ": the dismissing press goes no further";
        EXPECT_FALSE(IsWindow(hooked)) << c.what;
        // Undoes the minimise and the focus change, so the next case starts from a shown, focused
        // owner.
        backend->ShowWindow(owner.m_hWnd, SW_RESTORE);
        backend->SetFocus(owner.m_hWnd);
    }
    other.DestroyWindow();
}

// A modal dialog that opens while the menu is shown (a batch ending under
// it) takes its place: the menu goes at once, not after the dialog.
TEST_F(MenuTest, AModalDialogOpeningWhileTheMenuIsShownEndsIt)
{
    SHostDialog dialog(L"LAYOUT:dlg");
    HWND menuWnd = nullptr;
    bool menuShownWithTheDialog = true;
    INT_PTR dialogResult = -1;
    int loops = 0;
    backend->SetModalHook([&](HWND started) {
        if (++loops == 1) {
            // The menu's loop runs: a message the owner gets in it opens the dialog.
            menuWnd = started;
            // Queued through the owner so that DoModal starts from inside the menu's loop.
            owner.Then([&] {
                dialogResult = dialog.DoModal(owner.m_hWnd);
                // Were the menu still open, this would end it.
                owner.Then([&] { menu.EndMenu(); });
            });
            return;
        }
        menuShownWithTheDialog = IsWindow(menuWnd) && backend->IsWindowVisible(menuWnd);
        dialog.EndDialog(5);
    });
    // The menu ends without a choice when the dialog starts, so the result is 0.
    const UINT result = menu.TrackPopupMenu(TPM_RETURNCMD, 200, 200, owner.m_hWnd);
    backend->SetModalHook(nullptr);
    backend->Pump();
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(dialogResult, 5);
    EXPECT_FALSE(menuShownWithTheDialog) << "the menu stayed drawn over the dialog";
    EXPECT_FALSE(IsWindow(menuWnd));
}

TEST_F(MenuTest, PaintsWithSystemSkinsWhenLoaded)
{
    // The colours of a plain item and of the highlighted last item, near
    // their right ends (clear of their texts).
    const auto colours = [&] {
        std::pair<COLORREF, COLORREF> seen;
        Track(0, CPoint(10, 10), [&](HWND m) {
            backend->InjectMouse(m, WM_MOUSEMOVE, ItemCenter(m, kItemLast));
            owner.Then([&, m] {
                const auto at = [&](int item) {
                    const CRect r = PanelOf(m)->ItemRect(item);
                    return FrameOf(*backend, m)->GetPixel(r.right - 4, r.CenterPoint().y) & 0xFFFFFF;
                };
                seen = {at(kItemOk), at(kItemLast)};
            });
        });
        return seen;
    };
    const auto [plain, hotPlain] = colours();
    // Without skins a plain item is white.
    EXPECT_EQ(plain, RGBA(0xff, 0xff, 0xff, 0) & 0xFFFFFF);
    EXPECT_NE(hotPlain, plain) << "the highlighted item shows";

    // The system skins, as a program loads them from its resources.
    const TempDir folder;
    const std::string dir = folder.File();
    // SResProviderFiles reads this folder; the skin goes under XML/ in SYS_XML_SKIN.xml.
    std::filesystem::create_directories(dir + "/XML");
    std::ofstream(dir + "/XML/SYS_XML_SKIN.xml")
        << R"(<skin><colorrect name="_skin.sys.menu.skin" normal="#0000ff" hover="#ff0000"/></skin>)";
    auto provider = AdoptRef<IResProvider>(new SResProviderFiles(dir));
    // Only one named resource is there to load, hence 1.
    EXPECT_EQ(app->LoadSystemNamedResource(provider.get()), 1) << "only the skin is there";
    const auto [skinned, hotSkinned] = colours();
    // The colorrect's normal colour paints plain items blue, and its hover colour paints the
    // highlighted item red.
    EXPECT_EQ(skinned, RGBA(0, 0, 0xff, 0) & 0xFFFFFF);
    EXPECT_EQ(hotSkinned, RGBA(0xff, 0, 0, 0) & 0xFFFFFF);
}

TEST_F(MenuTest, ItemsCanBeEnabledAndCheckedByCode)
{
    // Both 2 and the nested 12 are found; 99 matches no item, so the call returns false.
    EXPECT_TRUE(menu.EnableMenuItem(2, true));
    EXPECT_TRUE(menu.EnableMenuItem(12, true));
    EXPECT_FALSE(menu.EnableMenuItem(99, true));
    EXPECT_TRUE(menu.CheckMenuItem(4, true));
    EXPECT_TRUE(menu.FindItem(4)->checked);
    // The enabled item is no longer skipped.
    EXPECT_EQ(Track(TPM_RETURNCMD, CPoint(10, 10), [&](HWND) { Keys({VK_DOWN, VK_DOWN, VK_RETURN}); }), 2u);
}

} // namespace

namespace {

// One state skin serves as the icon, check and arrow skin, so the pixel colour shows which state
// or index each part drew.
TEST_F(MenuTest, IconCheckAndArrowSkinsDrawTheirStates)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<menuRoot iconSkin="skin_states" checkSkin="skin_states" arrowSkin="skin_states">
        <menuItem id="1" icon="2">icon</menuItem>
        <menuItem id="2" check="1">check</menuItem>
        <menuItem id="3" check="1" radio="1">radio</menuItem>
        <menuItem id="4"><menuItem id="5">sub</menuItem></menuItem>
      </menuRoot>)"));
    SMenuEx skinned;
    ASSERT_TRUE(skinned.LoadMenu(doc.document_element()));
    const struct {
        const char* what;
        int item;
        bool atRight; // the arrow column, else the icon column
        COLORREF colour;
    } cases[] = {
        {"icon index 2", 0, false, RGBA(0, 0xff, 0xff, 0)},
        {"check mark: state 0", 1, false, RGBA(0, 0xff, 0, 0)},
        {"radio mark: state 1", 2, false, RGBA(0xff, 0xff, 0, 0)},
        {"submenu arrow", 3, true, RGBA(0, 0xff, 0, 0)},
    };
    // The hook samples the first frame and ends the menu with no choice, so TrackPopupMenu returns
    // 0.
    backend->SetModalHook([&](HWND m) {
        SBitmap* frame = FrameOf(*backend, m);
        for (const auto& c : cases) {
            const CRect r = PanelOf(m)->ItemRect(c.item);
            // Icons and marks are sampled half the item height in from its left, in the icon
            // column; the arrow is sampled 7 pixels in from its right.
            const int x = c.atRight ? r.right - 7 : r.left + r.Height() / 2;
            EXPECT_EQ(frame->GetPixel(x, r.CenterPoint().y) & 0xFFFFFF, c.colour & 0xFFFFFF) << c.what;
        }
        skinned.EndMenu();
    });
    EXPECT_EQ(skinned.TrackPopupMenu(TPM_RETURNCMD, 10, 10, owner.m_hWnd), 0u);
}

} // namespace
