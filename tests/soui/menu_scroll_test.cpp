// A menu taller than the work area: clamped to it, every item reachable by
// the wheel and the keyboard.
#include "menu_fixture.h"

using namespace SOUI;

namespace {

constexpr int kTallCount = 60; // ids 1..60, 30 pixels each: far taller than the work area

// The tall menu; the item at `subAt` (when not -1) opens a small submenu.
std::string TallMenuXml(int subAt)
{
    // minWidth keeps the window at least 140 wide; itemHeight 30 sets each row, which the wheel
    // test counts as 30 pixel lines.
    std::string xml = R"(<menuRoot class="cls_menu" itemHeight="30" minWidth="140">)";
    for (int id = 1; id <= kTallCount; ++id) {
        const std::string text = "Item " + std::to_string(id);
        // subAt is a zero-based index while ids start at 1, so the item holding the submenu has no
        // id of its own and id subAt + 1 never appears; its one child has id 100.
        if (id - 1 == subAt)
            xml += "<menuItem text=\"" + text + "\"><menuItem id=\"100\">Inner</menuItem></menuItem>";
        else
            xml += "<menuItem id=\"" + std::to_string(id) + "\">" + text + "</menuItem>";
    }
    return xml + "</menuRoot>";
}

// Replaces menu_test, loaded by MenuTest::SetUp, with the 60-item menu, and keeps the owner's work
// area for the checks.
class TallMenuTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(TallMenuXml(-1).c_str()));
        ASSERT_TRUE(menu.LoadMenu(doc.document_element()));
        work = backend->GetMonitorWorkRect(owner.m_hWnd);
    }
    // True when the whole item shows in the window, inside its padding.
    static bool Shows(HWND m, int index)
    {
        // Items are drawn inside the panel's client rect less its padding, so an item partly under
        // the padding counts as hidden.
        CRect inner = PanelOf(m)->GetClientRect();
        inner.DeflateRect(PanelOf(m)->GetPadding());
        const CRect item = PanelOf(m)->ItemRect(index);
        return item.top >= inner.top && item.bottom <= inner.bottom;
    }
    CRect work;
};

// Anchors near the top, in the middle and on the last row of the work area all give a window
// exactly as tall as the work area, so its top and bottom match the work area's whatever the y.
TEST_F(TallMenuTest, HeightIsClampedToTheWorkArea)
{
    for (const CPoint at : {CPoint(300, 10), CPoint(300, 700), CPoint(300, work.bottom - 1)}) {
        CRect rect;
        Track(0, at, [&](HWND m) { rect = backend->GetWindowRect(m); });
        EXPECT_EQ(rect.Height(), work.Height()) << at.y;
        EXPECT_EQ(rect.top, work.top) << at.y;
        EXPECT_EQ(rect.bottom, work.bottom) << at.y;
    }
}

// From no selection the first Down takes item 1, so 45 Downs end on id 45 and 61 Downs go round to
// id 1. Up wraps to 60, and three Ups step 60, 59, 58.
TEST_F(TallMenuTest, KeyboardBringsTheSelectedItemIntoView)
{
    const struct {
        const char* what;
        std::vector<UINT> keys;
        UINT id;
    } cases[] = {
        {"up wraps to the last item", {VK_UP}, kTallCount},
        {"down past the bottom", std::vector<UINT>(45, VK_DOWN), 45},
        {"down wraps back to the top", std::vector<UINT>(kTallCount + 1, VK_DOWN), 1},
        {"up and back up from the bottom", {VK_UP, VK_UP, VK_UP}, kTallCount - 2},
    };
    for (const auto& c : cases) {
        const UINT id = Track(TPM_RETURNCMD, CPoint(300, 10), [&](HWND m) {
            for (UINT vk : c.keys)
                backend->InjectKey(vk);
            owner.Then([&, m] {
                // The hot index is zero-based. The click at its centre lands on that item only if
                // the selection scrolled it into view.
                const int hot = PanelOf(m)->GetHot();
                ASSERT_GE(hot, 0) << c.what;
                EXPECT_TRUE(Shows(m, hot)) << c.what << ": item " << hot << " is in view";
                // The shown item takes a click at its place.
                backend->InjectClick(m, ItemCenter(m, hot));
            });
        });
        EXPECT_EQ(id, c.id) << c.what;
    }
}

TEST_F(TallMenuTest, WheelScrollsWithinTheItems)
{
    const UINT id = Track(TPM_RETURNCMD, CPoint(300, 10), [&](HWND m) {
        // Item 3's centre stays the pointer's place for every notch, so what lies under it tracks
        // the scroll.
        const CPoint middle = ItemCenter(m, 3);
        ASSERT_FALSE(Shows(m, kTallCount - 1)) << "the case needs items out of view";
        // At the top an up notch has nothing to scroll, so the scroll stays 0.
        EXPECT_TRUE(backend->InjectWheel(m, middle, WHEEL_DELTA));
        owner.Then([&, m, middle] {
            EXPECT_EQ(PanelOf(m)->GetScroll(), 0) << "nothing above the first item";
            backend->InjectWheel(m, middle, -WHEEL_DELTA);
        });
        // One down notch scrolls 3 lines of 30, 90 pixels, so the item under the pointer moves
        // from index 3 to 6 and takes the highlight.
        owner.Then([&, m, middle] {
            EXPECT_EQ(PanelOf(m)->GetScroll(), 3 * 30) << "three lines a notch";
            EXPECT_EQ(PanelOf(m)->ItemFromPoint(middle), 6) << "the items moved under the pointer";
            EXPECT_EQ(PanelOf(m)->GetHot(), 6) << "the highlight follows the item under the pointer";
            // Twenty more notches ask for far more than remains; the scroll stops where the last
            // item's bottom meets the inner bottom edge.
            for (int i = 0; i < 20; ++i)
                backend->InjectWheel(m, middle, -WHEEL_DELTA);
        });
        owner.Then([&, m] {
            EXPECT_TRUE(Shows(m, kTallCount - 1)) << "the last item shows at the end";
            EXPECT_EQ(PanelOf(m)->ItemRect(kTallCount - 1).bottom,
                      PanelOf(m)->GetClientRect().bottom - PanelOf(m)->GetPadding().bottom)
                << "no further than the last item";
            EXPECT_FALSE(Shows(m, 0));
            EXPECT_EQ(PanelOf(m)->ItemFromPoint(PanelOf(m)->ItemRect(0).CenterPoint()), -1)
                << "an item out of view takes no click";
            backend->InjectClick(m, ItemCenter(m, kTallCount - 1));
        });
    });
    // Clicking the last item returns its id, 60.
    EXPECT_EQ(id, static_cast<UINT>(kTallCount));
}

// Index 2 holds the submenu; a down notch moves the items, so the submenu opened beside item 2
// must close.
TEST_F(TallMenuTest, ScrollingClosesTheOpenSubmenu)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(TallMenuXml(2).c_str()));
    ASSERT_TRUE(menu.LoadMenu(doc.document_element()));
    HWND sub = nullptr;
    Track(0, CPoint(300, 10), [&](HWND m) {
        backend->InjectMouse(m, WM_MOUSEMOVE, ItemCenter(m, 2));
        owner.Then([&, m] {
            sub = SubMenuOf(*backend, m);
            ASSERT_NE(sub, nullptr);
            backend->InjectWheel(m, ItemCenter(m, 2), -WHEEL_DELTA);
        });
        owner.Then([&, m] {
            EXPECT_GT(PanelOf(m)->GetScroll(), 0);
            EXPECT_FALSE(IsWindow(sub)) << "it would no longer sit beside its item";
        });
    });
    EXPECT_NE(sub, nullptr);
}

// menu_test fits in the work area, so the wheel over it changes no scroll and leaves the hovered
// More submenu open.
TEST_F(MenuTest, WheelLeavesAMenuThatFitsAlone)
{
    Track(0, CPoint(300, 300), [&](HWND m) {
        backend->InjectMouse(m, WM_MOUSEMOVE, ItemCenter(m, kItemMore));
        backend->InjectWheel(m, ItemCenter(m, kItemOk), -WHEEL_DELTA);
        owner.Then([&, m] {
            EXPECT_EQ(PanelOf(m)->GetScroll(), 0);
            EXPECT_NE(SubMenuOf(*backend, m), nullptr) << "a wheel that scrolls nothing keeps the submenu";
        });
    });
}

} // namespace
